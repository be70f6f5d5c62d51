/*
 * Shows the odds of the card draw on two tabs: one with the rate of each anchor class and of
 * everything else together, one with a cell for every anchor, its fragments and the experience
 * card. RegisterTemplate builds the nodes and wires the references, OnInit ties each tab to its
 * panel by tab type, and OnOpen switches to the first tab. Selecting a panel activates it and
 * fills it from the draw tables; unselecting hides it, and the detail panel also gives its cells
 * back to the pool. Rates arrive as weights per 10,000 and are divided by 100 for display.
 */
#include "anchors_live/draw/DrawCardTipUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "anchors_live/AnchorModel.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/UIFormType.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;
using Platform::GameObject;

namespace {

// Null when either the proxy or row 0 of the table is absent; the caller then leaves its texts as
// they are.
const DRAnchorCardRandom* CardRandom() {
    const DrawCardProxy* draw = ProxyManager::DrawCardProxy();
    return draw ? draw->GetDRAnchorCardRandom() : nullptr;
}

// A list shorter than expected reads as 0 instead of running past its end.
std::int32_t Entry(const std::vector<std::int32_t>& list, std::size_t i) { return i < list.size() ? list[i] : 0; }

}  // namespace

// ---- overview ----

std::string InstructionCell::GeneralPercent(float percent) { return fmt::format("{:.7g}", percent); }

void InstructionCell::Init() {
    const DRAnchorCardRandom* row = CardRandom();
    if (!row) return;
    // Index 3 stands for every class that isn't an anchor. Indexes 0 to 2 serve three lists at
    // once: the weights, the descriptions and the sprite names, so their order must stay SSR, SR,
    // R.
    std::size_t index = 3;
    float weight = 0.0f;
    switch (_drawCardClassType) {
        case DrawCardClassType::AnchorSSR: index = 0; break;
        case DrawCardClassType::AnchorSR: index = 1; break;
        case DrawCardClassType::AnchorR: index = 2; break;
        default: break;
    }
    if (index < 3) {
        static constexpr const char* kRarity[] = {"SSR", "SR", "R"};
        if (Platform::Image* i = icon.Get()) ImageExtension::SetSprite(*i, AtlasID::AnchorRarityIcon, kRarity[index]);
        weight = static_cast<float>(Entry(row->Random, index));
    } else {
        // Every other class together: fragments and experience.
        for (std::size_t k = 3; k < row->Random.size(); ++k) weight += static_cast<float>(row->Random[k]);
    }
    if (Platform::Text* t = descriptionText.Get())
        t->SetText(LocalizationUtils::GetString(Entry(row->Description, index), ""));
    // A weight of 150 becomes 1.5 and prints as "1.5%", since the general format drops trailing
    // zeros.
    if (Platform::Text* t = percentText.Get()) t->SetText(GeneralPercent(weight / 100.0f) + "%");
}

// The cells are filled again on each selection, so they follow the table as it is at that moment.
void OverviewPanel::Select(std::int32_t) {
    gameObject()->SetActive(true);
    for (InstructionCell* cell : _instructionCells) cell->Init();
}

void OverviewPanel::UnSelect(std::int32_t) { gameObject()->SetActive(false); }

// ---- details ----

void DrawCardReward::Init(float rate, GameItemType type, std::int64_t count, const std::vector<std::int32_t>& customDataInt) {
    if (RewardItemShow* show = itemShow.Get()) show->Init(type, count, customDataInt);
    // Two fixed decimals here, unlike the overview: a rate of 125 prints as "1.25%" and 100 as
    // "1.00%".
    if (Platform::Text* t = percentText.Get()) t->SetText(fmt::format("{:.2f}%", rate / 100.0f));
}

// Fills row by row from the top left, with a 16 unit margin. The cell with i equal to Columns
// opens the second row at x = 16, y = -(CellHeight + 16); y is negative because UI coordinates
// grow upwards.
Platform::Vec2 DetailsPanel::CellPosition(std::int32_t i) {
    return {static_cast<float>(i % Columns) * CellWidth + 16.0f, -static_cast<float>(i / Columns) * CellHeight - 16.0f};
}

// Takes a cell from pool entry 0 and places it in the grid under parent. It returns null without a
// pool, a parent or a spawned cell, and callers must check for that.
DrawCardReward* DetailsPanel::SpawnInto(Platform::RectTransform* parent, std::int32_t gridIndex) {
    AttachParentPrefabPool* cells = pool.Get();
    if (!cells || !parent) return nullptr;
    DrawCardReward* cell = cells->Spawn<DrawCardReward>(0, parent->gameObject());
    if (!cell) return nullptr;
    cell->gameObject()->SetName("Cell" + std::to_string(gridIndex));
    if (auto* rect = cell->gameObject()->GetComponent<Platform::RectTransform>()) {
        // Anchors and pivot all sit at the parent's top left corner, the origin CellPosition
        // measures from. They are set on every spawn because both grids share one pool, so a
        // reused cell needs no particular past.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
        rect->SetAnchoredPosition(CellPosition(gridIndex));
    }
    return cell;
}

// Builds both grids from scratch and appends to the two lists. A selection has to be followed by
// UnSelect before the next one, otherwise a second set of cells would land on top of the first.
void DetailsPanel::Select(std::int32_t) {
    gameObject()->SetActive(true);
    const DrawCardProxy* draw = ProxyManager::DrawCardProxy();
    const auto* table = GameTable<DRAnchor>();
    if (!draw || !table) return;
    std::vector<const DRAnchor*> rows;
    for (const DRAnchor& row : *table) rows.push_back(&row);
    // Highest rarity first; the stable sort keeps anchors of equal rarity in table order. Both
    // grids use this order, so an anchor and its fragments share the same index.
    std::stable_sort(rows.begin(), rows.end(), [](const DRAnchor* a, const DRAnchor* b) { return a->Rarity > b->Rarity; });
    const auto n = static_cast<std::int32_t>(rows.size());
    // The last cell's row sets each height. The anchor grid ends at index n - 1, the item grid at
    // n because of the extra experience cell. With n equal to Columns the anchors fit in one row
    // (181), while the items start a second one (CellHeight + 181). The max keeps an empty table
    // from going below index 0.
    const float anchorHeight = static_cast<float>(std::max(0, n - 1) / Columns) * CellHeight + 181.0f;
    const float itemHeight = static_cast<float>(n / Columns) * CellHeight + 181.0f;
    if (Platform::RectTransform* r = anchorContent.Get()) r->sizeDelta.y = anchorHeight;
    if (Platform::RectTransform* r = itemContent.Get()) r->sizeDelta.y = itemHeight;
    // The scrolled content must hold both grids plus a fixed 130, so a change to either height
    // formula carries over to here.
    if (Platform::RectTransform* r = content.Get()) r->sizeDelta.y = anchorHeight + itemHeight + 130.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        const DRAnchor& row = *rows[static_cast<std::size_t>(i)];
        const auto rarity = static_cast<AnchorRarity>(row.Rarity);
        // Only cells that were really spawned enter the lists, so UnSelect never meets a null
        // entry.
        if (DrawCardReward* cell = SpawnInto(anchorContent.Get(), i)) {
            // GetProbility gets the rarity as well and so returns one anchor's share of the class
            // weight. A row whose rarity is outside R to SSR maps to class None and shows 0.00%.
            cell->Init(draw->GetProbility(DrawCardProxy::GetDrawCardClassType(true, rarity), rarity), GameItemType::Anchor, 0,
                       {row.Id});
            anchorShowList.push_back(cell);
        }
        if (DrawCardReward* cell = SpawnInto(itemContent.Get(), i)) {
            cell->Init(draw->GetProbility(DrawCardProxy::GetDrawCardClassType(false, rarity), rarity),
                       GameItemType::AnchorFragment, draw->GetDrawFragmentNum(rarity), {row.Id});
            PropShowList.push_back(cell);
        }
    }
    // Experience belongs to no anchor, so it takes the slot after the last fragment cell and
    // passes rarity None to get the undivided class weight.
    if (DrawCardReward* cell = SpawnInto(itemContent.Get(), n)) {
        cell->Init(draw->GetProbility(DrawCardClassType::UpgradeExperence, AnchorRarity::None), GameItemType::AnchorUpgradeExp,
                   0, {});
        PropShowList.push_back(cell);
    }
}

// Cells go back to entry 0, the one SpawnInto takes them from. Clearing the lists afterwards keeps
// a repeated UnSelect from returning the same cell twice.
void DetailsPanel::UnSelect(std::int32_t) {
    gameObject()->SetActive(false);
    AttachParentPrefabPool* cells = pool.Get();
    for (DrawCardReward* cell : anchorShowList)
        if (cells) cells->DeSpawn(0, cell);
    for (DrawCardReward* cell : PropShowList)
        if (cells) cells->DeSpawn(0, cell);
    anchorShowList.clear();
    PropShowList.clear();
}

// ---- tabs and form ----

void DrawCardTipTab::SelectEvent() {
    // The highlight is switched through its alpha, so its node stays active; UnSelectEvent is the
    // counterpart and must undo whatever is added here.
    UniversalTab::SelectEvent();
    if (Platform::Image* h = highlight.Get()) h->SetAlpha(1.0f);
}

void DrawCardTipTab::UnSelectEvent() {
    UniversalTab::UnSelectEvent();
    if (Platform::Image* h = highlight.Get()) h->SetAlpha(0.0f);
}

void DrawCardTipUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    UniversalSelectTabGroup* group = tabGroup.Get();
    if (!group) return;
    group->Init(false);
    for (UniversalTab* tab : group->GetAllUniversalTabs()) {
        // A tab whose type is neither Overview nor Detail is still initialised, with a null panel.
        IUniversalISelectTabPanel* panel = nullptr;
        if (tab->TabType() == static_cast<std::int32_t>(DrawCardTabType::Overview)) panel = overview.Get();
        if (tab->TabType() == static_cast<std::int32_t>(DrawCardTabType::Detail)) panel = details.Get();
        tab->Init(group, tab->TabType(), panel, {}, {});
    }
}

void DrawCardTipUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Every opening starts on the overview.
    if (UniversalSelectTabGroup* group = tabGroup.Get()) group->SwitchTab(static_cast<std::int32_t>(DrawCardTabType::Overview));
}

// Registers a builder that creates the node tree and stores pointers to its parts in the form.
// OnInit and the panels read those references, so a part added to the form must be wired here as
// well.
void DrawCardTipUI::RegisterTemplate() {
    FormTemplates::Register<DrawCardTipUI>(
        UIFormType::DrawCardTipUI, std::string(AssetPath),
        [](GameObject& root, DrawCardTipUI& form) {
            using namespace Platform;
            UIBuild::Widget<Image>(root, "Background").SetColor(Color{0.0f, 0.0f, 0.0f, 0.7f});
            auto& close = UIBuild::Widget<Button>(root, "Close");
            UIBuild::Widget<Image>(root, "Close");
            UIBuild::Bind(root, "Close", close);
            auto& group = UIBuild::Widget<UniversalSelectTabGroup>(root, "Tabs");
            form.tabGroup = &group;
            const std::pair<const char*, DrawCardTabType> tabs[] = {{"Overview", DrawCardTabType::Overview},
                                                                    {"Detail", DrawCardTabType::Detail}};
            for (const auto& [name, type] : tabs) {
                GameObject& node = UIBuild::Node(root, std::string("Tabs/") + name);
                UIBuild::Widget<Image>(node, "");
                auto* tab = node.AddComponent<DrawCardTipTab>();
                // OnInit picks the panel by this value, so it must be set while the tab is built.
                tab->tabType = static_cast<std::int32_t>(type);
                tab->label = &UIBuild::Widget<Text>(node, "Label", name);
                tab->highlight = &UIBuild::Widget<Image>(node, "Highlight");
                UIBuild::Bind(root, name, node);
            }
            GameObject& overviewNode = UIBuild::Node(root, "OverviewPanel");
            auto* overview = overviewNode.AddComponent<OverviewPanel>();
            // "Other" carries None on purpose: InstructionCell::Init sends any class but the three
            // anchor ones to the combined rate.
            const std::pair<const char*, DrawCardClassType> classes[] = {{"SSR", DrawCardClassType::AnchorSSR},
                                                                         {"SR", DrawCardClassType::AnchorSR},
                                                                         {"R", DrawCardClassType::AnchorR},
                                                                         {"Other", DrawCardClassType::None}};
            for (const auto& [name, type] : classes) {
                GameObject& cellNode = UIBuild::Node(overviewNode, std::string("Instruction_") + name);
                auto* cell = cellNode.AddComponent<InstructionCell>();
                cell->_drawCardClassType = type;
                cell->icon = &UIBuild::Widget<Image>(cellNode, "Icon");
                cell->descriptionText = &UIBuild::Widget<Text>(cellNode, "Description");
                cell->percentText = &UIBuild::Widget<Text>(cellNode, "Percent");
                overview->_instructionCells.push_back(cell);
            }
            form.overview = overview;
            GameObject& detailsNode = UIBuild::Node(root, "DetailsPanel");
            auto* details = detailsNode.AddComponent<DetailsPanel>();
            GameObject& content = UIBuild::Node(detailsNode, "Content");
            details->content = content.GetComponent<RectTransform>();
            details->anchorContent = UIBuild::Node(content, "Anchors").GetComponent<RectTransform>();
            details->itemContent = UIBuild::Node(content, "Items").GetComponent<RectTransform>();
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            // The one template added to this pool, which the index 0 in Spawn and DeSpawn refers
            // to. Another template placed before it would shift that index. The two references set
            // in the builder are the ones DrawCardReward::Init fills.
            pool.AddTemplate("DrawCardReward", [](GameObject& view) {
                auto* cell = view.AddComponent<DrawCardReward>();
                cell->itemShow = &RewardItemShow::Build(UIBuild::Node(view, "Item"));
                cell->percentText = &UIBuild::Widget<Text>(view, "Percent");
            });
            details->pool = &pool;
            form.details = details;
        },
        "DrawCardTipUI");
}

}  // namespace QXGame
