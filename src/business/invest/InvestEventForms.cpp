/*
 * Builds and runs the three event forms of the investment screen and the anchor cell that two of
 * them share. Each form gets its nodes from a builder in RegisterTemplate, takes its event from
 * InvestProxy in OnOpen, and then moves through its stages by showing and hiding node groups. The
 * dispatch form and its picker do not call each other: a tapped picker cell stores the anchor in
 * InvestProxy, and the dispatch form listens to the proxy's RefreshDispatchAnchor event. The
 * two-answer form grants its reward in OnOpen, the dispatch form in OnClaim. Both claims must use
 * the reward grid before Close, because OnClose closes that grid.
 */
#include "business/invest/InvestEventForms.h"

#include <algorithm>
#include <limits>
#include <string>

#include "anchors_live/AnchorProxy.h"
#include "business/InvestProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
namespace UIBuild = Platform::UIBuild;

namespace {

std::string Localized(std::int32_t key) { return LocalizationUtils::GetString(key, ""); }

// Does nothing when the text component is absent, so callers need not check their references.
void SetText(const Platform::ComponentRef<Platform::Text>& text, std::string value) {
    if (Platform::Text* t = text.Get()) t->SetText(std::move(value));
}

void SetActive(const Platform::GameObjectRef& node, bool active) {
    if (GameObject* n = node.Get()) n->SetActive(active);
}

// The node must already have a RectTransform; there is no fallback here as there is in FormRoot.
void Size(GameObject& node, Vec2 size) { node.GetComponent<RectTransform>()->sizeDelta = size; }

// A tappable node bound under `tag`.
GameObject& BoundButton(GameObject& root, std::string_view path, const std::string& tag) {
    // The path starts at the form root, even for nested buttons, because the tag is bound on the
    // root. The tag has to equal the one the form's constructor passes to RegisterClick, or a tap
    // finds no handler.
    auto& button = UIBuild::Widget<Platform::Button>(root, path);
    UIBuild::Widget<Platform::Image>(root, path);
    UIBuild::Bind(root, tag, button);
    return *button.gameObject();
}

// Gives the root its full-screen size and backing, then returns the same node, so a builder can
// wrap it directly around the creation of its panel.
GameObject& FormRoot(GameObject& root) {
    auto* rect = root.GetComponent<RectTransform>();
    if (!rect) rect = root.AddComponent<RectTransform>();
    rect->sizeDelta = {1080.0f, 1920.0f};
    // A dimmed full-screen backing under the panel: taps outside the panel must not reach the
    // investment road below (a step bought there would run under the open event).
    auto& mask = UIBuild::Widget<Platform::Image>(root, "Mask");
    mask.SetColor(Platform::Color{0.0f, 0.0f, 0.0f, 0.7f});
    mask.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
    return root;
}

// The name stays blank and the background has no sprite until InvestStyleTag::Init runs.
InvestStyleTag& BuildStyleTag(GameObject& node) {
    auto& tag = *node.AddComponent<InvestStyleTag>();
    tag.background = node.AddComponent<Platform::Image>();
    tag.text = &UIBuild::Widget<Platform::Text>(node, "StyleName");
    return tag;
}

// A cell has no mode flag of its own for taps: the picker form being open is what tells
// InvestAnchorSelectCell::OnClick to choose instead of opening the picker.
bool PickerOpen() {
    return GameEntry::UI && UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::InvestDispatchChooseAnchorUI);
}

}  // namespace

// ---- InvestStyleTag ----

void InvestStyleTag::Init(std::int32_t personalStyle) {
    // The style is kept even when the table has no row for it, so Style() returns what was asked
    // for while the name is shown empty.
    _style = personalStyle;
    if (Platform::Image* bg = background.Get())
        ImageExtension::SetSprite(*bg, AtlasID::LiveTag, "style-bg_" + std::to_string(personalStyle));
    const DRPersonalStyleText* row = GameTableRow<DRPersonalStyleText>(personalStyle);
    SetText(text, row ? LocalizationUtils::GetString(row->Text, "") : std::string());
}

// ---- InvestAnchorSelectCell ----

void InvestAnchorSelectCell::RefreshUI(AnchorData& anchor, bool pickerMode) {
    // Every visible part is written again on each call, so a cell that showed another anchor
    // before keeps nothing of it. The id stored here is the one OnClick later hands to the proxy.
    _anchorId = anchor.id;
    _rarity = anchor.GetRairityType();
    // The rarity icon's sprite is found by the enum's name, the card background further down by
    // its number. Renaming an AnchorRarity value therefore changes which icon sprite is looked up.
    const std::string rarityName(JsonEnumNames<AnchorRarity>::Name(static_cast<AnchorRarity>(_rarity)));
    if (Platform::Image* icon = rarityIcon.Get()) ImageExtension::SetSprite(*icon, AtlasID::AnchorRarityIcon, rarityName);
    if (Platform::Image* picture = portrait.Get())
        ImageExtension::SetSprite(*picture, AtlasID::AnchorCardShowImage,
                                  std::to_string(anchor.id) + "_Likability" + std::to_string(anchor.GetSelectClothesPathID()));
    if (InvestStyleTag* tag = styleTag.Get()) tag->Init(anchor.GetPersonalStyle());
    if (Platform::Image* bg = background.Get())
        ImageExtension::SetSprite(*bg, AtlasID::AnchorRarityBg, "Bg_" + std::to_string(_rarity));
    const InvestProxy* invest = ProxyManager::InvestProxy();
    // With pickerMode false the mask is switched off, not left alone, so the cell inside the
    // dispatch form is not marked although its anchor is the chosen one.
    SetActive(selectedMask, pickerMode && invest && invest->GetDispatchAnchorID() == anchor.id);
}

// One handler serves both places. In the dispatch form the first tap opens the picker, and a tap
// on the cell after a choice opens it again to change the anchor. In the picker the same handler
// makes the choice.
void InvestAnchorSelectCell::OnClick() {
    if (!GameEntry::UI) return;
    if (!PickerOpen()) {
        UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::InvestDispatchChooseAnchorUI);
        return;
    }
    // Only the proxy is told. The dispatch form underneath learns of the choice through its
    // RefreshDispatchAnchor listener, not from this cell.
    if (InvestProxy* invest = ProxyManager::InvestProxy()) invest->SetDispatchAnchor(_anchorId);
    UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::InvestDispatchChooseAnchorUI);
}

// Used once the anchor is sent: the reward is already worked out from that anchor, so the picker
// must not open from this cell any more.
void InvestAnchorSelectCell::SetButtonDisable() {
    if (Platform::Button* b = button.Get()) b->SetEnabled(false);
}

// Undoes SetButtonDisable when the dispatch form opens again, as the same cell would otherwise
// stay dead from the last sending.
void InvestAnchorSelectCell::SetButtonEnable() {
    if (Platform::Button* b = button.Get()) b->SetEnabled(true);
}

InvestAnchorSelectCell& InvestAnchorSelectCell::Build(GameObject& view) {
    Size(view, {240.0f, 320.0f});
    auto& cell = *view.AddComponent<InvestAnchorSelectCell>();
    cell.background = view.AddComponent<Platform::Image>();
    cell.button = view.AddComponent<Platform::Button>();
    cell.portrait = &UIBuild::Widget<Platform::Image>(view, "Portrait");
    cell.rarityIcon = &UIBuild::Widget<Platform::Image>(view, "Rarity");
    cell.styleTag = &BuildStyleTag(UIBuild::Node(view, "StyleTag"));
    GameObject& mask = UIBuild::Node(view, "SelectedMask");
    mask.AddComponent<Platform::Image>();
    mask.SetActive(false);
    cell.selectedMask = mask.Ref();
    // The click handler holds a component reference instead of a raw pointer, so a tap that
    // arrives after the cell is gone resolves to null and is ignored.
    Platform::ComponentRef<InvestAnchorSelectCell> self(&cell);
    cell.button->onClick.AddListener([self] {
        if (InvestAnchorSelectCell* c = self.Get()) c->OnClick();
    });
    return cell;
}

// ---- InvestTwoChooseOneUI ----

InvestTwoChooseOneUI::InvestTwoChooseOneUI() {
    // Neither handler passes on which option was tapped, so an event whose answers differ in
    // outcome would need the index added here.
    RegisterClick("Option1", [this] { OnAnswer(); });
    RegisterClick("Option2", [this] { OnAnswer(); });
    RegisterClick("BackButton", [this] { OnClaim(); });
}

// Without a proxy or a current event the texts and picture are left as they are and the reward is
// empty, but the form still opens with its options showing.
void InvestTwoChooseOneUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    InvestProxy* invest = ProxyManager::InvestProxy();
    _row = invest ? invest->GetCurrentDrInvestChooseEvent() : nullptr;
    if (_row) {
        SetText(titleText, Localized(_row->Title));
        SetText(contentText, Localized(_row->Description));
        // The option list may hold fewer than two entries; a missing one gives a blank label,
        // while its button stays usable.
        SetText(option1Text, _row->Option.size() > 0 ? Localized(_row->Option[0]) : std::string());
        SetText(option2Text, _row->Option.size() > 1 ? Localized(_row->Option[1]) : std::string());
        if (Platform::Image* image = contentImage.Get())
            ImageExtension::SetSprite(*image, AtlasID::InvestEvent, "Event" + std::to_string(_row->Id));
    }
    // Puts the answering stage back explicitly, since OnAnswer leaves these three groups the other
    // way round for the next opening.
    SetActive(optionGroup, true);
    SetActive(rewardArea, false);
    SetActive(backButton, false);
    // Granted at once; the claim only shows it flying home.
    _reward = _row ? InvestProxy::GetReward(InvestEventType::TwoChooseOne) : std::vector<GameItemData>();
    // The list is also kept in the form, because OnAnswer needs it to fill the reward grid.
    for (const GameItemData& item : _reward) GameItemManager::AddItem(item);
}

// Switches from the question to the result. The feedback takes the place of the description in the
// same text field.
void InvestTwoChooseOneUI::OnAnswer() {
    SetActive(optionGroup, false);
    SetActive(rewardArea, true);
    SetActive(backButton, true);
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnOpen(_reward);
    if (_row) SetText(contentText, Localized(_row->Feedback));
}

void InvestTwoChooseOneUI::OnClaim() {
    // There is no AddReward before this, unlike InvestDispatchUI::OnClaim: OnOpen has already put
    // the items in the store, and adding them here would give them twice.
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->FlyReward();
    // The event id has to be read before Close, because OnClose clears the row.
    if (_row)
        if (InvestProxy* invest = ProxyManager::InvestProxy()) invest->RemoveDrInvestChooseEventID(_row->Id);
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnClose();
    Close();
}

void InvestTwoChooseOneUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Covers a form that is closed without a claim; after a claim the grid has already been closed
    // once in OnClaim.
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnClose();
    _row = nullptr;
}

// The builder creates the nodes and fills the form's public references. The groups start in the
// same state that OnOpen sets.
void InvestTwoChooseOneUI::RegisterTemplate() {
    FormTemplates::Register<InvestTwoChooseOneUI>(
        UIFormType::InvestTwoChooseOneUI, std::string(AssetPath),
        [](GameObject& root, InvestTwoChooseOneUI& form) {
            using namespace Platform;
            GameObject& panel = UIBuild::Node(FormRoot(root), "Panel");
            Size(panel, {960.0f, 1400.0f});
            form.titleText = &UIBuild::Widget<Text>(panel, "Title");
            form.contentImage = &UIBuild::Widget<Image>(panel, "ContentImage");
            form.contentText = &UIBuild::Widget<Text>(panel, "Content");
            GameObject& options = UIBuild::Node(panel, "Options");
            form.optionGroup = options.Ref();
            // Both buttons and their labels sit below Options, so hiding optionGroup in OnAnswer
            // removes them together and a second answer cannot be tapped.
            BoundButton(root, "Panel/Options/Option1", "Option1");
            BoundButton(root, "Panel/Options/Option2", "Option2");
            form.option1Text = &UIBuild::Widget<Text>(options, "Option1/Text");
            form.option2Text = &UIBuild::Widget<Text>(options, "Option2/Text");
            GameObject& area = UIBuild::Node(panel, "RewardArea");
            area.SetActive(false);
            form.rewardArea = area.Ref();
            form.rewardContent = &UniversalRewardContent::Build(UIBuild::Node(area, "Rewards"), {800.0f, 200.0f},
                                                                CircleScrollAxis::Horizontal);
            GameObject& back = BoundButton(root, "Panel/BackButton", "BackButton");
            back.SetActive(false);
            form.backButton = back.Ref();
        },
        "InvestTwoChooseOneUI");
}

// ---- InvestDispatchUI ----

InvestDispatchUI::InvestDispatchUI() {
    // These three tags match the buttons bound in RegisterTemplate. The grey button has no entry,
    // as it is only a picture.
    RegisterClick("ChooseButton", [this] { OnChooseAnchor(); });
    RegisterClick("SendButton", [this] { OnSend(); });
    RegisterClick("ClaimButton", [this] { OnClaim(); });
}

// Works from its arguments alone and changes neither list. With a count of 15 and rarity 3, a
// wanted style gives 15 * 3 = 45, while another style gives 15 / 2 = 7 and then 7 * 3 = 21.
std::vector<GameItemData> InvestDispatchUI::ComputeReward(const std::vector<GameItemData>& rewards,
                                                          const std::vector<std::int32_t>& wantedStyles,
                                                          std::int32_t anchorStyle, std::int32_t rarity) {
    // An empty list of wanted styles matches no anchor, so the whole reward is then halved.
    const bool wanted = std::find(wantedStyles.begin(), wantedStyles.end(), anchorStyle) != wantedStyles.end();
    std::vector<GameItemData> out;
    out.reserve(rewards.size());
    for (const GameItemData& item : rewards) {
        GameItemData given;
        given.GameItemType = item.GameItemType;
        // Halving comes before the multiplication, and the order shows in odd counts: 15 at rarity
        // 3 gives 21 this way, but multiplying first would give 45 / 2 = 22. A count of 1 becomes
        // 0 and stays 0 at each rarity.
        std::int64_t count = wanted ? item.Count : item.Count / 2;
        count *= rarity;
        // The product is held in 64 bits, so it is limited before it is narrowed: 1,500,000,000 at
        // rarity 2 makes 3,000,000,000 and is stored as 2,147,483,647 instead of wrapping to a
        // negative count.
        given.Count = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, std::numeric_limits<std::int32_t>::min(),
                                                                          std::numeric_limits<std::int32_t>::max()));
        // Items are kept even when their count has become 0, so the result has as many entries as
        // the input, in the same order.
        out.push_back(std::move(given));
    }
    return out;
}

void InvestDispatchUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    InvestProxy* invest = ProxyManager::InvestProxy();
    // A null anchor is what makes OnSend refuse to run, so the choice of an earlier opening must
    // not survive into this one.
    _anchor = nullptr;
    _reward.clear();
    // The flag keeps one subscription per opening; without it a repeated OnOpen would add the
    // listener again.
    if (invest && !_listening) {
        invest->RefreshDispatchAnchor.AddListener(
            EventAction<std::int32_t>::ListenerType::Bind(this, &InvestDispatchUI::OnRefreshDispatchAnchor));
        _listening = true;
    }
    if (invest) invest->InitDispatchAnchorID();
    _row = invest ? invest->GetCurrentDrInvestDispatchEvent() : nullptr;
    // Out of the cycle at once: the event is not shown again even when never claimed.
    if (_row) {
        // The row is still read below and again in OnSend, so taking the event out of the cycle
        // must leave the row itself alive.
        invest->RemoveDrInvestDispatchEvent(_row->Id);
        SetText(contentText, Localized(_row->Description));
        SetText(titleText, Localized(_row->Title));
        // The tag has room for one style and shows the first of the list, while ComputeReward
        // accepts each style in it. Style 0 stands in when the list is empty.
        if (InvestStyleTag* tag = styleTag.Get()) tag->Init(_row->PersonalStyle.size() > 0 ? _row->PersonalStyle[0] : 0);
    }
    // Starting stage: choose button, grey send button and condition are visible. Choosing an
    // anchor leads to the send button, and sending leads to the claim button and the reward.
    SetActive(chooseButton, true);
    SetActive(greyButton, true);
    SetActive(sendButton, false);
    SetActive(claimButton, false);
    SetActive(rewardPanel, false);
    SetActive(conditionPanel, true);
    if (InvestAnchorSelectCell* cell = anchorCell.Get()) {
        cell->gameObject()->SetActive(false);
        cell->SetButtonEnable();
    }
    // The stamp is hidden by its scale, not by its active state, because OnSend makes it appear by
    // growing it.
    if (GameObject* stamp = successStamp.Get()) stamp->SetLocalScale({0.0f, 0.0f, 0.0f});
}

// Runs for each choice, including a changed one, so it simply overwrites the last anchor. An id of
// 0 or less, or one the anchor proxy does not know, leaves the form as it was.
void InvestDispatchUI::OnRefreshDispatchAnchor(std::int32_t anchorId) {
    if (anchorId <= 0) return;
    AnchorProxy* anchors = ProxyManager::AnchorProxy();
    AnchorData* anchor = anchors ? anchors->GetAnchorData(anchorId) : nullptr;
    if (!anchor) return;
    SetActive(greyButton, false);
    // The choose button goes away because the filled cell takes over its role: tapping the cell
    // opens the picker again.
    SetActive(chooseButton, false);
    SetActive(sendButton, true);
    _anchor = anchor;
    if (InvestAnchorSelectCell* cell = anchorCell.Get()) {
        cell->gameObject()->SetActive(true);
        cell->RefreshUI(*anchor, false);
    }
}

void InvestDispatchUI::OnChooseAnchor() {
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::InvestDispatchChooseAnchorUI);
}

void InvestDispatchUI::OnSend() {
    // The send button shows only once an anchor is chosen.
    if (!_anchor) return;
    // Without an event row the wanted list is empty, which ComputeReward treats as an unwanted
    // style.
    const std::vector<std::int32_t> wanted = _row ? std::vector<std::int32_t>(_row->PersonalStyle) : std::vector<std::int32_t>();
    // The reward is only worked out and shown here. It reaches the store in OnClaim, through the
    // grid that is filled on the next line.
    _reward = ComputeReward(InvestProxy::GetReward(InvestEventType::Dispatch), wanted, _anchor->GetPersonalStyle(),
                            _anchor->GetRairityType());
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnOpen(_reward);
    // Hiding the button also stops a second sending, which would compute the reward and start the
    // stamp again.
    SetActive(sendButton, false);
    SetActive(claimButton, true);
    SetActive(conditionPanel, false);
    if (InvestAnchorSelectCell* cell = anchorCell.Get()) cell->SetButtonDisable();
    // The reward panel is normally shown by the end of the stamp's animation. With no stamp there
    // is no such end, so the panel has to be shown directly.
    GameObject* stamp = successStamp.Get();
    if (!stamp) {
        SetActive(rewardPanel, true);
        return;
    }
    stamp->SetLocalScale({0.0f, 0.0f, 0.0f});
    Platform::ComponentRef<InvestDispatchUI> self(this);
    // Grows the stamp from 0 to full size in StampSeconds (0.3) and then reveals the reward. The
    // callback goes through a component reference, as the form may be gone by the time it runs.
    _stampTween = Platform::Tweens::LocalScale(*stamp, 1.0f, StampSeconds).OnComplete([self] {
        if (InvestDispatchUI* form = self.Get()) SetActive(form->rewardPanel, true);
    });
}

void InvestDispatchUI::OnClaim() {
    // AddReward is the grant itself and FlyReward its display. Both work on what OnSend put in the
    // grid, so they must come before Close, which closes the grid.
    if (UniversalRewardContent* grid = rewardContent.Get()) {
        grid->AddReward();
        grid->FlyReward();
    }
    Close();
}

void InvestDispatchUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // The listener is bound again from the same object and method, and that pair must stay equal
    // to the one in OnOpen for the removal to find it.
    if (_listening)
        if (InvestProxy* invest = ProxyManager::InvestProxy())
            invest->RefreshDispatchAnchor.RemoveListener(
                EventAction<std::int32_t>::ListenerType::Bind(this, &InvestDispatchUI::OnRefreshDispatchAnchor));
    // Cleared even when the proxy is gone, so that the next opening subscribes again.
    _listening = false;
    // Closing during the 0.3 seconds would otherwise leave the stamp animation running, with its
    // callback showing the reward panel on a closed form.
    _stampTween.Kill();
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnClose();
    _anchor = nullptr;
    _row = nullptr;
}

// The click tags and the node references are set up here together; a node added for a new stage
// also needs its starting state in OnOpen, since this builder does not set it again on later
// openings.
void InvestDispatchUI::RegisterTemplate() {
    FormTemplates::Register<InvestDispatchUI>(
        UIFormType::InvestDispatchUI, std::string(AssetPath),
        [](GameObject& root, InvestDispatchUI& form) {
            using namespace Platform;
            GameObject& panel = UIBuild::Node(FormRoot(root), "Panel");
            Size(panel, {960.0f, 1400.0f});
            form.titleText = &UIBuild::Widget<Text>(panel, "Title");
            form.contentText = &UIBuild::Widget<Text>(panel, "Content");
            GameObject& condition = UIBuild::Node(panel, "Condition");
            form.conditionPanel = condition.Ref();
            // The tag is a child of Condition, so it disappears with conditionPanel when the
            // anchor is sent.
            form.styleTag = &BuildStyleTag(UIBuild::Node(condition, "StyleTag"));
            // The cell hangs on the panel and not on Condition, so the chosen anchor stays in view
            // after sending.
            GameObject& cellNode = UIBuild::Node(panel, "AnchorCell");
            form.anchorCell = &InvestAnchorSelectCell::Build(cellNode);
            cellNode.SetActive(false);
            form.chooseButton = BoundButton(root, "Panel/ChooseButton", "ChooseButton").Ref();
            // The send button's look before an anchor is chosen: it takes no taps.
            GameObject& grey = UIBuild::Node(panel, "GreySendButton");
            grey.AddComponent<Image>();
            form.greyButton = grey.Ref();
            GameObject& send = BoundButton(root, "Panel/SendButton", "SendButton");
            send.SetActive(false);
            form.sendButton = send.Ref();
            GameObject& claim = BoundButton(root, "Panel/ClaimButton", "ClaimButton");
            claim.SetActive(false);
            form.claimButton = claim.Ref();
            GameObject& stamp = UIBuild::Node(panel, "SuccessStamp");
            stamp.AddComponent<Image>();
            stamp.SetLocalScale({0.0f, 0.0f, 0.0f});
            form.successStamp = stamp.Ref();
            GameObject& rewards = UIBuild::Node(panel, "RewardPanel");
            // Hidden at first like the stamp; OnSend brings it in once the stamp has grown.
            rewards.SetActive(false);
            form.rewardPanel = rewards.Ref();
            form.rewardContent = &UniversalRewardContent::Build(UIBuild::Node(rewards, "Rewards"), {800.0f, 200.0f},
                                                                CircleScrollAxis::Horizontal);
        },
        "InvestDispatchUI");
}

// ---- InvestDispatchChooseAnchorUI ----

void InvestDispatchChooseAnchorUI::CirculateNode::CustomSpawnNode() {
    // The anchor is looked up from its id each time a cell is filled, so the node holds no anchor
    // pointer. When the cell or the anchor is missing, the node is left untouched.
    InvestAnchorSelectCell* cell = Cell();
    AnchorProxy* anchors = ProxyManager::AnchorProxy();
    AnchorData* anchor = anchors ? anchors->GetAnchorData(anchorId) : nullptr;
    if (!cell || !anchor) return;
    // Named by its anchor, so a player's tap (and a script) can tell the cells apart.
    cell->gameObject()->SetName("Anchor_" + std::to_string(anchorId));
    // Picker mode lets the cell compare itself with the proxy's chosen anchor and show the
    // selected mask.
    cell->RefreshUI(*anchor, true);
}

// Null when the node has no cell at the moment or its object is of another type, so callers have
// to check.
InvestAnchorSelectCell* InvestDispatchChooseAnchorUI::CirculateNode::Cell() const {
    return dynamic_cast<InvestAnchorSelectCell*>(ObjectPrefab());
}

InvestDispatchChooseAnchorUI::InvestDispatchChooseAnchorUI() {
    // Closing this way does not touch the proxy, so an earlier choice stays as it was.
    RegisterClick("CloseButton", [this] { Close(); });
}

// Sorts its own copy, so the caller's list keeps its order. As (rarity, style), the anchors (2,
// 5), (3, 1), (3, 4) come out as (3, 4), (3, 1), (2, 5).
std::vector<AnchorData*> InvestDispatchChooseAnchorUI::SortedAnchors(std::vector<AnchorData*> anchors) {
    // Null entries must go first, because the comparison reads both anchors without a check.
    std::erase(anchors, nullptr);
    // The sort is stable: anchors equal in rarity and style keep the order they came in, so the
    // list does not shuffle between openings.
    std::stable_sort(anchors.begin(), anchors.end(), [](const AnchorData* a, const AnchorData* b) {
        const std::int32_t ra = a->GetRairityType(), rb = b->GetRairityType();
        if (ra != rb) return ra > rb;
        return a->GetPersonalStyle() > b->GetPersonalStyle();
    });
    return anchors;
}

// Returns only the cells that exist now, which can be fewer than ListedAnchors(); nodes without a
// cell are skipped.
std::vector<InvestAnchorSelectCell*> InvestDispatchChooseAnchorUI::ShownCells() const {
    std::vector<InvestAnchorSelectCell*> cells;
    if (const CircleScrollRect* scroll = circleScrollRect.Get())
        for (const auto& node : scroll->GetCirculateNodes())
            if (auto* n = dynamic_cast<CirculateNode*>(node.get()))
                if (InvestAnchorSelectCell* cell = n->Cell()) cells.push_back(cell);
    return cells;
}

void InvestDispatchChooseAnchorUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // The ids are collected before the check of the scroll and pool, so ListedAnchors() is right
    // even when no list can be drawn.
    _anchorIds.clear();
    AnchorProxy* anchors = ProxyManager::AnchorProxy();
    if (anchors)
        for (const AnchorData* anchor : SortedAnchors(anchors->GetAllUnlockAnchorDataList()))
            _anchorIds.push_back(anchor->id);
    CircleScrollRect* scroll = circleScrollRect.Get();
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    if (!scroll || !pool) return;
    // Clears the nodes of an earlier opening before InitData sets up new ones from the fresh ids.
    scroll->DeSpawn();
    // Every opening starts at the top of the list.
    if (GameObject* content = scroll->content.Get())
        if (auto* c = content->GetComponent<RectTransform>()) c->SetAnchoredPosition({0.0f, 0.0f});
    // The callback gives each node its anchor id, which CustomSpawnNode needs, so this must come
    // before RefreshNodes.
    CircleScrollRectUtility::InitData<InvestAnchorSelectCell, CirculateNode, std::int32_t>(
        *scroll, *pool, _anchorIds, [](CirculateNode& node, const std::int32_t& id) { node.anchorId = id; }, 10.0f, 30.0f,
        0, 0, {0.0f, 30.0f, 0.0f, 30.0f}, 0.0f, 0, CircleScrollAxis::Vertical);
    scroll->RefreshNodes();
}

void InvestDispatchChooseAnchorUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Releases the list's cells at closing and does not wait for the next opening to do it.
    if (CircleScrollRect* scroll = circleScrollRect.Get()) scroll->DeSpawn();
}

void InvestDispatchChooseAnchorUI::RegisterTemplate() {
    FormTemplates::Register<InvestDispatchChooseAnchorUI>(
        UIFormType::InvestDispatchChooseAnchorUI, std::string(AssetPath),
        [](GameObject& root, InvestDispatchChooseAnchorUI& form) {
            using namespace Platform;
            GameObject& panel = UIBuild::Node(FormRoot(root), "Panel");
            Size(panel, {1000.0f, 1500.0f});
            GameObject& list = UIBuild::Node(panel, "AnchorList");
            UIBuild::Widget<Image>(panel, "AnchorList");
            CircleScrollRect* scroll = &CircleScrollRectUtility::BuildList(list, {1000.0f, 1300.0f});
            // The direction set here has to agree with the vertical axis that OnOpen passes to
            // InitData.
            scroll->vertical = true;
            scroll->horizontal = false;
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(panel, "Pool");
            // The pool makes its cells with the same Build as the dispatch form, so a change to
            // that layout shows in both places.
            pool.AddTemplate("InvestAnchorSelectCell", [](GameObject& view) {
                InvestAnchorSelectCell& cell = InvestAnchorSelectCell::Build(view);
                auto* r = cell.GetComponent<RectTransform>();
                // Both anchors are the parent's top-left corner, so a cell keeps its own size and
                // its position is counted from the top of the list.
                r->anchorMin = r->anchorMax = {0.0f, 1.0f};
            });
            form.circleScrollRect = scroll;
            form.attachParentPrefabPool = &pool;
            BoundButton(root, "Panel/CloseButton", "CloseButton");
        },
        "InvestDispatchChooseAnchorUI");
}

}  // namespace QXGame
