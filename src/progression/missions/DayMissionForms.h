#pragma once
// The day-bound mission forms: DailyMissionUI (10105, today's list sorted claimable first, and
// the day's points track) and OpenServerActivityUI (10100, one tab per activity day, a day's
// tab locked until that day, and the activity's points track). Opening the activity's form
// starts the activity.
#include <cstdint>
#include <string_view>

#include <functional>
#include <vector>

#include "core/framework/UniversalSelectTabGroup.h"
#include "progression/entry/FunctionEnterButton.h"
#include "progression/missions/MissionCells.h"
#include "progression/missions/MissionPointsTrack.h"
#include "ui/ScaleDialog.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class RedPoint;

class DailyMissionUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Mission/DailyMissionUI#10105.prefab";
    static const MissionCellStyle CellStyle;

    MissionList list;
    MissionPointsTrack* track = nullptr;

    DailyMissionUI();
    static PointsTrackFamily Family();
    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
};

// The mission list of the selected day.
class SevenDayActivityTabPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    MissionList list;
    void Select(int32_t tabType) override;
    void UnSelect(int32_t tabType) override;

private:
    Platform::Sequence _reveal;
};

class SevenDayActivityTabCell : public UniversalTab {
public:
    static constexpr Platform::Vec2 SelectedSize{122.0f, 96.0f};
    static constexpr Platform::Vec2 NormalSize{112.0f, 72.0f};

    Platform::GameObjectRef lockIcon;
    Platform::GameObjectRef normalBackground;
    Platform::GameObjectRef selectedBackground;
    Platform::Text* label = nullptr;
    Platform::Text* selectedLabel = nullptr;
    RedPoint* redPoint = nullptr;

    void Init(UniversalSelectTabGroup* group, int32_t type, IUniversalISelectTabPanel* panel, TabAction selectAction,
              TabAction unSelectAction) override;
    void Spawn() override;
    void DeSpawn() override;
    void Click_Button() override;
    void SelectEvent() override;
    void UnSelectEvent() override;
    bool IsLock() const { return _isLock; }

private:
    bool _isLock = false;
    bool _listening = false;
};

class OpenServerActivityUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Activity/OpenServerActivityUI#10100.prefab";
    static constexpr std::int32_t DayTabs = 7;
    static const MissionCellStyle CellStyle;

    UniversalSelectTabGroup* tabGroup = nullptr;
    SevenDayActivityTabPanel* panel = nullptr;
    MissionPointsTrack* track = nullptr;

    OpenServerActivityUI();
    static PointsTrackFamily Family();
    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
};

// The home screen's two entry buttons of the day-bound missions (each opens its function's form
// and shows its family's entry badge), driven with the screen as a form child.
class DayMissionEnterButtons : public Platform::Component, public IUGUIChild {
public:
    struct Entry {
        UIFunctionEnterButton* button = nullptr;
        RedPoint* redPoint = nullptr;
        std::string_view path;
        std::function<std::int32_t()> count;
    };
    std::vector<Entry> entries;

    void OnInit() override;
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;

    static DayMissionEnterButtons& Build(Platform::GameObject& parent);

private:
    bool _open = false;
};

}  // namespace QXGame
