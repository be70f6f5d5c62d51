#pragma once
// The profit-rank activity's screens: ProfitGoalUI (10019) with its three tabs (goals, the rank
// list from the game server, the rank rewards), the rules dialog ProfitRankTipsUI (10020), the
// tips button, and the activity's entry button.
//
// The entry button is a component that the screen holding the entry buttons attaches
// (ProfitRankEnterButton::Build under the node it chooses, then Open when the screen opens and
// Close when it closes).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "business/TimeLimitActivityProxy.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "core/framework/ListenerIdentity.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "platform/kernel/SceneObject.h"
#include "progression/entry/FunctionEnterButton.h"
#include "ui/ScaleDialog.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
class RedPoint;
class UniversalRewardContent;
class UniversalTimeCountdown;

// A labelled value that can wait for its number.
class ProfitGoalData : public Platform::Component {
public:
    Platform::Text* valueText = nullptr;
    Platform::GameObjectRef valueParent;
    Platform::GameObjectRef loading;

    void SetLoadingState(bool on);
    void SetCount(const std::string& text);
    bool IsLoading() const;
};

class ProfitGoalCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::Text* descriptionText = nullptr;
    Platform::Button* goButton = nullptr;
    Platform::Button* getButton = nullptr;
    Platform::GameObjectRef tick;
    UniversalRewardContent* rewardContent = nullptr;

    void Bind();
    void SetGoal(ProfitRankGoalData* goal);
    void Spawn() override {}
    void DeSpawn() override;
    void Go();
    void Get();
    void RefreshLook();

private:
    ProfitRankGoalData* _goal = nullptr;
};

class ProfitRankCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::Image* avatar = nullptr;
    Platform::Text* pointsText = nullptr;
    Platform::Text* nameText = nullptr;
    Platform::Text* rankText = nullptr;  // some cells have none

    void Show(const RankItemData& entry);
    void Spawn() override {}
    void DeSpawn() override {}
    // "DefaultAvatar{n % 20 + 1}" when the server's avatar reads as a number, else "DefaultAvatar0".
    static std::string AvatarSprite(const std::string& avatar);
};

class ProfitRewardCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::Text* rankText = nullptr;
    UniversalRewardContent* rewardContent = nullptr;
    Platform::GameObjectRef left, top1, top2, top3;

    void Show(const DRProfitRankReward& row);
    void Spawn() override {}
    void DeSpawn() override;
    // "4-10", "11+" or "3".
    static std::string RangeText(const std::vector<std::int32_t>& range);
};

// A tab panel's virtual list and its view pool.
struct ProfitPanelList {
    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;
    void Clear();
};

class ProfitGoalPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    ProfitPanelList list;
    UniversalTimeCountdown* countdown = nullptr;
    ProfitGoalData* dataProfit = nullptr;
    ProfitGoalData* dataPoints = nullptr;
    ProfitGoalData* dataRank = nullptr;

    void Select(int32_t tabType) override;
    void UnSelect(int32_t tabType) override;
    // The goals in the order shown: unclaimed first, then by id.
    static std::vector<ProfitRankGoalData*> SortedGoals(ProfitRankActivityData& record);

private:
    // Bumped when the panel is hidden: an answer to an older request is dropped.
    std::int32_t _generation = 0;
};

class ProfitRankPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    ProfitRankPanel() = default;
    ProfitPanelList list;
    ProfitRankCell* rankCells[3] = {nullptr, nullptr, nullptr};
    ProfitRankCell* selfCell = nullptr;
    Platform::GameObjectRef loading;

    void Select(int32_t tabType) override;
    void UnSelect(int32_t tabType) override;
    void SetLoading(bool on);
    // Fills the own cell, the podium and places 4 to 50 from a sorted list.
    void Fill(const std::vector<RankItemData>& sorted);
    // The entries listed below the podium now, in order.
    std::vector<RankItemData> Listed() const { return _listed; }
    // The panel's nodes under `parent` (the form's layout).
    static ProfitRankPanel& Build(Platform::GameObject& parent);

private:
    std::int32_t _generation = 0;
    std::vector<RankItemData> _listed;
};

class ProfitRewardPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    ProfitPanelList list;
    void Select(int32_t tabType) override;
    void UnSelect(int32_t tabType) override;
};

// A tab with a selected and an unselected look.
class ProfitRankTab : public UniversalTab {
public:
    Platform::GameObjectRef selectedLook;
    Platform::GameObjectRef unselectedLook;
    void SelectEvent() override;
    void UnSelectEvent() override;
};

class ProfitGoalUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Activity/ProfitGoalUI#10019.prefab";

    Platform::Button* closeButton = nullptr;
    UniversalSelectTabGroup* tabGroup = nullptr;
    ProfitGoalPanel* goalPanel = nullptr;
    ProfitRankPanel* rankPanel = nullptr;
    ProfitRewardPanel* rewardPanel = nullptr;

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
};

class ProfitRankTipsUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Activity/ProfitRankTipsUI#10020.prefab";
    Platform::Button* backgroundButton = nullptr;
    Platform::Button* closeButton = nullptr;

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
};

// Opens the rules dialog of its activity.
class ActivityTipsButton : public Platform::Component {
public:
    ActivityType activityType = ActivityType::ProfitRank;
    void OnClick();
    static ActivityTipsButton& Build(Platform::GameObject& parent, const std::string& name);
};

// The activity's entry button: the time left while it runs, its red point, the screen during
// the activity and the rank-reward claim after it. Shown while the function is not hidden,
// locked until it unlocks; it refreshes on NotifyFunctionEnterButton for the profit race.
class ProfitRankEnterButton : public UIFunctionEnterButton {
public:
    static constexpr UnifyFunctionType FunctionType = UnifyFunctionType::ProfitRank;

    UniversalTimeCountdown* countdown = nullptr;

    // Builds the button (named "ProfitRankEnter") under `parent`, initialised.
    static ProfitRankEnterButton& Build(Platform::GameObject& parent);

    void OnOpen() override;
    void OnClose() override;
    // The countdown follows the activity.
    void RefreshEvent() override;
    // During the activity its screen; after it, the rank-reward claim.
    void OpenUI() override;

protected:
    void OnDestroy() override { OnClose(); }

private:
    // Its badge listener is added once per opening and removed once.
    bool _open = false;
};

}  // namespace QXGame
