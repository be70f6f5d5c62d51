#pragma once
// The archive panel of the GM command panel: one row per preset archive of the bundle shipped
// with the game ("Assets/GameAsset/Archiving.dat", a JSON array of {"name", "text"}); a row's
// Load replaces the whole saved game with that archive and quits, so the next start plays it.
// Only the rows within 100 units of the viewport exist; scrolling reuses them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace Platform
class SaveDataCell;

// One archive of the bundle.
struct ArchiveAsset {
    std::string name;
    std::string text;
};

struct SaveDataCellData {
    std::int32_t Index = 0;
    SaveDataCell* Cell = nullptr;
    const ArchiveAsset* TextAsset = nullptr;
    // Rows sit 100 units apart from the top.
    float AnchorY() const { return -(static_cast<float>(Index) * 100.0f + 50.0f); }
};

class SaveDataPanel;

class SaveDataCell : public Platform::Component {
public:
    Platform::ComponentRef<Platform::RectTransform> rectTransform;
    Platform::ComponentRef<Platform::Button> loadButton;
    Platform::ComponentRef<Platform::Text> indexText;
    Platform::ComponentRef<Platform::Text> nameText;

    void Init(SaveDataPanel& panel);
    void Init(SaveDataCellData& data);
    SaveDataCellData* Data() const { return _data; }
    void Unbind() { _data = nullptr; }

private:
    void OnLoad();
    SaveDataCellData* _data = nullptr;
    Platform::ComponentRef<SaveDataPanel> _panel;
    bool _bound = false;
};

class SaveDataPanel : public Platform::Component, public IUGUIChild {
public:
    static constexpr std::string_view BundlePath = "Assets/GameAsset/Archiving.dat";
    static constexpr float RowSpacing = 100.0f;
    static constexpr float Margin = 100.0f;

    Platform::ComponentRef<Platform::ScrollRect> scrollRect;
    Platform::ComponentRef<Platform::RectTransform> scrollRectTransform;
    Platform::ComponentRef<Platform::RectTransform> content;
    Platform::GameObjectRef cellTemplate;

    // The panel's scroll view and hidden row template under `node`.
    static SaveDataPanel& Build(Platform::GameObject& node);
    // One row's widgets under `row`.
    static SaveDataCell& BuildRow(Platform::GameObject& row);
    // The archives of a bundle text; nothing (and a log line) when it is not one.
    static std::vector<ArchiveAsset> ParseBundle(std::string_view text);
    // Replaces the saved game with the archive and quits; a refused archive changes nothing,
    // says why and the game goes on. True when it was loaded.
    static bool LoadArchive(const ArchiveAsset& archive);

    void OnInit() override;
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;
    void OnSecondUpdate(float) {}

    const std::vector<ArchiveAsset>& Archives() const { return _textAssetList; }
    const std::vector<SaveDataCellData>& Entries() const { return _saveDataCellDatas; }
    // Lays out the rows in view (also on every scroll).
    void RefreshVisibleRows();
    // For tests and tools: the archives this panel lists.
    void SetArchives(std::vector<ArchiveAsset> archives) { _textAssetList = std::move(archives); }

private:
    void GiveRow(SaveDataCellData& data);
    void TakeRowBack(SaveDataCellData& data);

    std::vector<SaveDataCellData> _saveDataCellDatas;
    std::vector<SaveDataCell*> _unUsingCellPool;
    std::vector<ArchiveAsset> _textAssetList;
    int _scrollListener = 0;
    int _madeRows = 0;
};

}  // namespace QXGame
