/*
 * Lists the preset archives in a scrolling view and lets one replace the saved game. OnInit fills
 * the archive list once and hooks the scroll event; OnOpen turns that list into entries, and
 * RefreshVisibleRows gives row objects to the entries near the view and takes back the others.
 * Rows circulate through a pool, so a row belongs to an entry only while the two point at each
 * other. Entries point into the archive list and rows point into the entry list, so neither list
 * may be changed while rows are given out.
 */
#include "devtools/SaveDataPanel.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/assets/ResourceComponentExtension.h"
#include "core/framework/PlayerPrefsUtility.h"
#include "devtools/DebugHandler.h"
#include "platform/framework/FrameworkComponents.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/popup/Toast.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;
using Platform::GameObject;

// ---- a row ----

void SaveDataCell::Init(SaveDataPanel& panel) {
    _panel = &panel;
    // The flag keeps a row to one click listener, since a second would load the archive twice on
    // one tap. It is set even when the button is not there, so loadButton must be assigned before
    // the first call.
    if (_bound) return;
    _bound = true;
    Platform::ComponentRef<SaveDataCell> self(this);
    if (Platform::Button* b = loadButton.Get())
        b->onClick.AddListener([self] {
            if (SaveDataCell* cell = self.Get()) cell->OnLoad();
        });
}

// Runs each time a row is handed to an entry. The click listener looks at _data only when tapped,
// so changing this pointer is enough to make the same button load another archive.
void SaveDataCell::Init(SaveDataCellData& data) {
    _data = &data;
    data.Cell = this;
    if (Platform::Text* t = indexText.Get()) t->SetText(std::to_string(data.Index));
    if (Platform::Text* t = nameText.Get()) t->SetText(data.TextAsset ? data.TextAsset->name : std::string());
}

void SaveDataCell::OnLoad() {
    // A row in the pool has no entry after Unbind, so a late tap on it does nothing.
    if (_data && _data->TextAsset) SaveDataPanel::LoadArchive(*_data->TextAsset);
}

// ---- the panel ----

SaveDataCell& SaveDataPanel::BuildRow(GameObject& row) {
    auto* cell = row.AddComponent<SaveDataCell>();
    cell->rectTransform = row.GetComponent<Platform::RectTransform>();
    if (Platform::RectTransform* rect = cell->rectTransform.Get()) {
        // Anchored to the top left with the pivot at half height, so the y from AnchorY is the
        // row's centre. Entry 2 is centred at -250 and, being 90 high, covers -205 to -295; entry
        // 3 starts at -305.
        rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
        rect->pivot = {0.0f, 0.5f};
        rect->sizeDelta = {580.0f, 90.0f};
    }
    cell->indexText = &UIBuild::Widget<Platform::Text>(row, "Index");
    cell->nameText = &UIBuild::Widget<Platform::Text>(row, "Name");
    cell->loadButton = &UIBuild::Widget<Platform::Button>(row, "Load");
    UIBuild::Widget<Platform::Image>(row, "Load");
    UIBuild::Widget<Platform::Text>(row, "Load/Text").SetText("Load");
    return *cell;
}

SaveDataPanel& SaveDataPanel::Build(GameObject& node) {
    auto* self = node.AddComponent<SaveDataPanel>();
    auto& scroll = UIBuild::Widget<Platform::ScrollRect>(node, "Scroll");
    scroll.horizontal = false;
    GameObject& viewport = UIBuild::Node(node, "Scroll/Viewport");
    GameObject& content = UIBuild::Node(node, "Scroll/Viewport/Content");
    scroll.viewport = viewport.Ref();
    scroll.content = content.Ref();
    if (auto* rect = scroll.gameObject()->GetComponent<Platform::RectTransform>()) rect->sizeDelta = {600.0f, 500.0f};
    if (auto* rect = viewport.GetComponent<Platform::RectTransform>()) rect->sizeDelta = {600.0f, 500.0f};
    if (auto* rect = content.GetComponent<Platform::RectTransform>()) {
        // With anchor and pivot at the top left, the content's y is 0 at the top of the list and
        // grows as it scrolls down. RefreshVisibleRows relies on this.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
        rect->sizeDelta = {600.0f, 500.0f};
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
    self->scrollRect = &scroll;
    // The viewport's rectangle and not the content's: its height decides how many rows are in
    // view.
    self->scrollRectTransform = viewport.GetComponent<Platform::RectTransform>();
    self->content = content.GetComponent<Platform::RectTransform>();
    GameObject& row = UIBuild::Node(node, "Scroll/Viewport/Content/Row");
    BuildRow(row);
    self->cellTemplate = row.Ref();
    return *self;
}

std::vector<ArchiveAsset> SaveDataPanel::ParseBundle(std::string_view text) {
    std::vector<ArchiveAsset> archives;
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // either, so both cases end in the error below with an empty list.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) {
        Platform::EngineLog::Error(fmt::format("The archive bundle {} is not a list of archives", BundlePath));
        return archives;
    }
    for (const nlohmann::json& entry : doc) {
        // The checks run left to right: contains comes before each lookup because reading a
        // missing key of a const object is not allowed. A bad entry is skipped and the others are
        // kept.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("text") ||
            !entry["text"].is_string()) {
            Platform::EngineLog::Error("An entry of the archive bundle has no name or text; it is left out");
            continue;
        }
        archives.push_back({entry["name"].get<std::string>(), entry["text"].get<std::string>()});
    }
    return archives;
}

bool SaveDataPanel::LoadArchive(const ArchiveAsset& archive) {
    if (!PlayerPrefsUtility::LoadDataJson(archive.text)) {
        Platform::EngineLog::Error(fmt::format("The archive '{}' was refused; nothing was changed", archive.name));
        UIManager::Toast("The archive " + archive.name + " could not be loaded");
        return false;
    }
    // Reached only once the archive was accepted, so a refused one leaves the GM switch as it was.
    // Without a Host nothing quits, but the result is still true.
    DebugHandler::SetEnableDebug(true);
    if (auto* host = Platform::Host::Current()) host->Lifecycle().InjectQuit();
    return true;
}

void SaveDataPanel::OnInit() {
    if (GameObject* t = cellTemplate.Get()) t->SetActive(false);
    const bool editor = GameEntry::Base && GameEntry::Base->EditorResourceMode();
    // Archives handed over through SetArchives before this call are kept, and the bundle is then
    // not read. A missing Base counts as not being in editor mode; in editor mode the list stays
    // as it is.
    if (!editor && GameEntry::Resource && _textAssetList.empty()) {
        std::string text;
        // The callback writes to the local text by reference, so it has to run before this call
        // returns. An asynchronous load would need a different way to hand over the result.
        ResourceComponentExtension::LoadAssetSync<Platform::TextAsset>(
            GameEntry::Resource, std::string(BundlePath),
            ResourceComponentExtension::Success<Platform::TextAsset>([&text](std::shared_ptr<Platform::TextAsset> asset) {
                if (asset) text = asset->Text();
            }),
            [] { Platform::EngineLog::Warning(fmt::format("No archive bundle {}: the archive list is empty", BundlePath)); });
        if (!text.empty()) _textAssetList = ParseBundle(text);
    }
    if (Platform::ScrollRect* scroll = scrollRect.Get()) {
        Platform::ComponentRef<SaveDataPanel> self(this);
        _scrollListener = scroll->onValueChanged.AddListener([self](Platform::Vec2) {
            if (SaveDataPanel* panel = self.Get()) panel->RefreshVisibleRows();
        });
    }
}

void SaveDataPanel::OnOpen() {
    _saveDataCellDatas.clear();
    // All entries are added before the first row is given out, because rows keep pointers to
    // entries and a growing vector would move them. The size before each push serves as the index:
    // 0, 1, 2 and so on.
    for (const ArchiveAsset& archive : _textAssetList)
        _saveDataCellDatas.push_back({static_cast<std::int32_t>(_saveDataCellDatas.size()), nullptr, &archive});
    RefreshVisibleRows();
}

// Compares each row's centre, measured downwards from the top, with the view widened by Margin at
// both ends. For a view 500 high at y = 0 the range is -100 to 600, so entries 0 to 5 (centres 50
// to 550) get rows; at y = 300 it is 200 to 900, which gives entries 2 to 8. Entries are handled
// in index order, so when scrolling up a new row may be built before the lower ones come back.
void SaveDataPanel::RefreshVisibleRows() {
    const Platform::RectTransform* contentRect = content.Get();
    const Platform::RectTransform* viewRect = scrollRectTransform.Get();
    if (!contentRect) return;
    const float y = contentRect->AnchoredPosition().y;
    const float top = y - Margin;
    const float bottom = y + (viewRect ? viewRect->Size().y : 0.0f) + Margin;
    for (SaveDataCellData& data : _saveDataCellDatas) {
        const float p = static_cast<float>(data.Index) * RowSpacing + 50.0f;
        if (top <= p && p <= bottom)
            GiveRow(data);
        else
            TakeRowBack(data);
    }
}

void SaveDataPanel::GiveRow(SaveDataCellData& data) {
    // An entry still in view keeps its row, so repeated refreshes neither take a second row nor
    // reset the first.
    if (data.Cell) return;
    if (_unUsingCellPool.empty()) {
        Platform::RectTransform* contentRect = content.Get();
        if (!contentRect) return;
        GameObject& row = *gameObject()->GetScene().Create("Cell" + std::to_string(++_madeRows), contentRect->gameObject()->Ref()).Get();
        row.AddComponent<Platform::RectTransform>();
        row.SetLocalScale(Platform::Vec3::One());
        SaveDataCell& cell = BuildRow(row);
        cell.Init(*this);
        // A new row goes through the pool as well, so new and reused rows share the steps below.
        _unUsingCellPool.push_back(&cell);
    }
    SaveDataCell* cell = _unUsingCellPool.back();
    _unUsingCellPool.pop_back();
    cell->gameObject()->SetActive(true);
    cell->gameObject()->SetName("Row" + std::to_string(data.Index));
    if (Platform::RectTransform* rect = cell->rectTransform.Get()) rect->SetAnchoredPosition({10.0f, data.AnchorY()});
    cell->Init(data);
}

void SaveDataPanel::TakeRowBack(SaveDataCellData& data) {
    SaveDataCell* cell = data.Cell;
    if (!cell) return;
    cell->gameObject()->SetActive(false);
    cell->gameObject()->SetName("Free");
    // Clearing both directions matters: the row forgets its entry so a tap finds nothing, and the
    // entry forgets its row so it can get another and is not put in the pool twice.
    cell->Unbind();
    _unUsingCellPool.push_back(cell);
    data.Cell = nullptr;
}

void SaveDataPanel::OnClose() {
    // Rows go back before the entries are destroyed, since clearing first would leave them
    // pointing at freed entries and lost to the pool. They stay there for the next opening.
    for (SaveDataCellData& data : _saveDataCellDatas) TakeRowBack(data);
    _saveDataCellDatas.clear();
}

}  // namespace QXGame
