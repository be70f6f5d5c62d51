/*
 * Runs the dialog of one building, where staff is hired and anchors are placed in slots, and the
 * picker that fills a slot. The dialog leaves its building and the tapped slot in BusinessProxy,
 * and the picker reads them from there, so the dialog has to be open first. A pick changes the
 * BuildingData, whose events make both forms redraw. When the picker closes it sends
 * NotifyShowAnchorProfitBuff, and the dialog answers by adding up the bonuses, showing the
 * difference as a toast and refreshing the profit. Both forms detach from the building's events on
 * closing.
 */
#include "business/building/BuildingInfoUI.h"

#include <algorithm>
#include <string>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "business/BusinessProxy.h"
#include "business/building/BusinessUIParts.h"
#include "business/building/BusinessUpgradeUI.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/tools/GameAnimationManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/media/Particles.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/Toast.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/ButtonWithScale.h"
#include "ui/widgets/UIUniversalAnimation.h"

namespace QXGame {

using Platform::GameObject;

using BusinessUI::SetShown;
using BusinessUI::TextAt;
using BusinessUI::BoundButton;

namespace {

int64_t Cash() { return GameItemManager::GetItemCount(GameItemType::Cash); }

void ToastKey(int32_t key) {
    GlobalToast::Toast(LocalizationUtils::GetString(key, ""), -200.0f, 400.0f, UnifyToastPrefab::PlainAssetId);
}

}  // namespace

// ---- hire button ----

void BuildingInfoHireStaffButton::Prepare(BuildingData* building) {
    // Binds the button to a building and switches bulk hiring off. Null unbinds it: the refreshes
    // below then return early and leave the last look in place.
    _building = building;
    multiple = 1;
    // Comes before the display refresh, which may show the bulk price computed here.
    RefreshMaximum();
    RefreshDisplay();
}

// Recomputes how many can be hired at once and the price for that many. It has to run after every
// hire, because Price returns the stored bulk price and does not compute it anew.
void BuildingInfoHireStaffButton::RefreshMaximum() {
    if (!_building) return;
    const bool wasOn = multiple >= 2;
    maxMultiple = std::min(_building->GetMaxHireStaffCount(), MaxMultiple);
    if (maxMultiple > 1) {
        multipleHireStaffCash = _building->GetHireXStaffCash(maxMultiple);
        if (multipleText) multipleText->SetText("x" + std::to_string(maxMultiple));
    }
    // Bulk hiring stays on across a hire but follows the new maximum: if it was on at 5 and only 3
    // places remain, multiple becomes 3. With a single place left it falls to 1 and the check area
    // is hidden.
    multiple = wasOn && maxMultiple >= 2 ? maxMultiple : 1;
    SetShown(checkArea, maxMultiple > 1);
}

std::int64_t BuildingInfoHireStaffButton::Price() const {
    if (!_building) return 0;
    return MultiHireOn() ? multipleHireStaffCash : _building->GetHireCurrentOneStaffCash();
}

// Redraws the button from the current cash and price. With 100 cash and a price of 100,
// isEnoughMoney is false, so long press stays off, yet the price is not red and a tap still hires.
// At 101 cash all of them agree.
void BuildingInfoHireStaffButton::RefreshDisplay() {
    if (!_building) return;
    SetShown(tickMark, MultiHireOn());
    const bool can = _building->CanHireStaff();
    const int64_t cash = Cash();
    const int64_t price = Price();
    // The look is strict, the tap is not (see the class comment).
    isEnoughMoney = price < cash;
    // The captions and the picture depend only on whether staff can still be hired. A lack of
    // money shows in the price colour instead.
    SetShown(normalCaption, can);
    SetShown(greyCaption, !can);
    if (priceText) {
        priceText->gameObject()->SetActive(can);
        if (can)
            priceText->SetText("<color=" + std::string(cash < price ? "#ff4e4e" : "#5E70A8") + ">" +
                               GameItemManager::ConversionNumToString(price) + "</color>");
    }
    if (picture) ImageExtension::SetSprite(*picture, AtlasID::BuildingInfoUI, can ? "btn_purple_108" : "btn_gray_108");
    // Long press follows the strict comparison, so it is off when the cash exactly equals the
    // price.
    if (button) button->SetCanLongPress(isEnoughMoney && can);
}

void BuildingInfoHireStaffButton::OnClickCheck() {
    // Switches between one and the maximum. When the maximum is 1 both choices are the same and
    // nothing changes.
    multiple = MultiHireOn() ? 1 : maxMultiple;
    RefreshDisplay();
}

// Hires one or the bulk number and pays for it. Both conditions are tested again here instead of
// relying on the last drawn look, which may be some frames old.
void BuildingInfoHireStaffButton::OnClickHire() {
    if (!_building) return;
    // Tested before the money, so that a building with no room left reports that, even to a player
    // who also lacks cash.
    if (!_building->CanHireStaff()) {
        ToastKey(117);
        return;
    }
    // Kept in a local before the staff count changes, so that the amount taken is the same amount
    // that was compared with the cash.
    const int64_t price = Price();
    if (Cash() < price) {
        ToastKey(136);
        return;
    }
    BusinessUI::PlaySound(HireSoundId);
    _building->AddHireStaffCount(MultiHireOn() ? multiple : 1);
    GameItemManager::ReduceItem(GameItemType::Cash, price);
    // Sent after the reduction, so listeners that read the cash get the new amount.
    GameItemManager::NotifyItem(GameItemType::Cash);
    RefreshMaximum();
    RefreshDisplay();
}

// Cash can grow without any call reaching this button, so it polls, but only while the last look
// was unaffordable. A drop in cash is not polled; OnClickHire compares again at the tap.
void BuildingInfoHireStaffButton::Update() {
    Platform::Host* host = Platform::Host::Current();
    // Lights the button up once the income covers the price.
    if (host && host->Time().frameCount % RefreshFrames == 0 && !isEnoughMoney) RefreshDisplay();
}

// ---- slots ----

void BuildingInfoAnchorSlot::SetIndex(std::int32_t slotIndex) {
    // Also writes the caption with the unlock level, so unlockLevel has to be set before this
    // call. That caption is why the dialog calls it on opening with the index the slot already
    // has.
    index = slotIndex;
    if (levelText) levelText->SetText("Lv." + std::to_string(unlockLevel));
}

void BuildingInfoAnchorSlot::RefreshLock(std::int32_t buildingLevel) {
    // The slot opens at exactly its unlock level: with an unlock level of 10, a building at 9 is
    // locked and one at 10 is not.
    const bool locked = buildingLevel < unlockLevel;
    SetShown(lockedLook, locked);
    SetShown(selectableLook, !locked);
    if (slotButton) slotButton->interactable = !locked;
}

void BuildingInfoAnchorSlot::ShowAnchor(AnchorData* anchor) {
    // A null anchor only hides the cell. The old pictures stay inside it and are overwritten the
    // next time an anchor is shown.
    SetShown(cell, anchor != nullptr);
    if (!anchor) return;
    if (anchorIcon) ImageExtension::SetSprite(*anchorIcon, AtlasID::AnchorIcon, "Anchor_" + std::to_string(anchor->id));
    if (rarityMark)
        ImageExtension::SetSprite(*rarityMark, AtlasID::AnchorRarityIcon, AnchorRarityName(anchor->GetRairityType()));
    if (bonusText) bonusText->SetText("+" + std::to_string(anchor->GetOperatingValue()) + "%");
}

// ---- building dialog ----

void BuildingInfoUI::OpenUI(BuildingType buildingType) { BusinessUI::OpenForBuilding(UIFormType::BuildingInfoUI, buildingType); }

// The names given here must match those bound to nodes in RegisterTemplate, or a tap finds no
// handler. The handlers test hireButton at the tap because the constructor runs before the
// template has filled it in.
BuildingInfoUI::BuildingInfoUI() {
    RegisterClick("Close", [this] { Close(); });
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("UpgradeButton", [this] {
        BusinessUI::PlaySound(82000);
        BuildingUpgradeUI::OpenUI(_type);
    });
    RegisterClick("HireStaffButton", [this] {
        if (hireButton) hireButton->OnClickHire();
    });
    RegisterClick("MultipleCheck", [this] {
        if (hireButton) hireButton->OnClickCheck();
    });
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(SlotUnlockLevels)); ++i)
        RegisterClick("Slot" + std::to_string(i), [this, i] { OnClickSlot(i); });
}

// Loads the building named in the parameters, attaches to its events and draws everything once.
// Each listener is paired with a direct call, because an event reports only later changes and the
// first picture would otherwise be missing.
void BuildingInfoUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    // The value -1 means nothing has been shown yet. The first refresh after each opening then
    // writes the numbers directly, with no counting, particles or bonus change.
    _lastProfit = -1;
    _lastStaff = -1;
    _totalBuff = -1;
    _buffChange = 0;
    if (m_Params && m_Params->HasKey(std::string(BuildingTypeTag)))
        _type = m_Params->GetEnumParams<BuildingType>(std::string(BuildingTypeTag));
    BusinessProxy* business = ProxyManager::BusinessProxy();
    if (!business) return;
    _business = business;
    _building = &business->GetBuildingData(static_cast<int32_t>(_type));
    // The picker takes its building from this field, and its cells ignore taps while it is null.
    business->CurrentBuildingInfoBuildingData = _building;

    using L0 = EventAction<>::ListenerType;
    using L2 = EventAction<int32_t, int32_t>::ListenerType;
    _building->RefreshInfoEvent.AddListener(L0::Bind(this, &BuildingInfoUI::RefreshSlotLocks));
    RefreshSlotLocks();
    _building->SelectAnchorEvent.AddListener(L2::Bind(this, &BuildingInfoUI::OnAnchorSelected));
    _building->UnSelectAnchorEvent.AddListener(L2::Bind(this, &BuildingInfoUI::OnAnchorSelected));
    // An anchor id of 0 requests a full reload of the slots from the building.
    RefreshSlotAnchors(0, 0);
    // Has to follow the reload above, because it adds up the anchors loaded there. It sets the
    // starting total against which later changes are measured.
    RecomputeBuff();
    if (scenePicture) ImageExtension::SetBigSprite(*scenePicture, "Business/BuildingScene/BuildingScene_" + std::to_string(static_cast<int32_t>(_type)));
    _building->RefreshInfoEvent.AddListener(L0::Bind(this, &BuildingInfoUI::RefreshTitle));
    _building->RefreshInfoEvent.AddListener(L0::Bind(this, &BuildingInfoUI::RefreshProfit));
    RefreshTitle();
    RefreshProfit();
    if (hireButton) hireButton->Prepare(_building);
    for (BuildingInfoAnchorSlot* slot : slots) slot->SetIndex(slot->index);
    _events.AddListener(Constant::Event::NotifyShowAnchorProfitBuff,
                        EventManager::EventDelegate::Bind(this, &BuildingInfoUI::OnBuffToast));
}

void BuildingInfoUI::OnClose(bool isShutdown, const std::any& userData) {
    // The running count writes to the profit text, so it is stopped before the dialog goes away.
    if (_numberAnimation.IsActive()) _numberAnimation.Kill(false);
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->CurrentBuildingInfoBuildingData = nullptr;
    // The building pointer belongs to the proxy it was fetched from. If another proxy has replaced
    // that one, the pointer may be stale, so it is not touched. Each listener added in OnOpen
    // needs its counterpart here, or it would be added a second time at the next opening.
    if (_building && _business == ProxyManager::BusinessProxy()) {
        using L0 = EventAction<>::ListenerType;
        using L2 = EventAction<int32_t, int32_t>::ListenerType;
        _building->RefreshInfoEvent.RemoveListener(L0::Bind(this, &BuildingInfoUI::RefreshSlotLocks));
        _building->RefreshInfoEvent.RemoveListener(L0::Bind(this, &BuildingInfoUI::RefreshTitle));
        _building->RefreshInfoEvent.RemoveListener(L0::Bind(this, &BuildingInfoUI::RefreshProfit));
        _building->SelectAnchorEvent.RemoveListener(L2::Bind(this, &BuildingInfoUI::OnAnchorSelected));
        _building->UnSelectAnchorEvent.RemoveListener(L2::Bind(this, &BuildingInfoUI::OnAnchorSelected));
    }
    if (anchorFigure) anchorFigure->gameObject()->SetActive(false);
    if (_buffToast.IsActive()) _buffToast.Complete();
    _buffToast = {};
    _events.RemoveAllListener();
    // Unbinds the button, so that its Update no longer reads a building after the dialog has
    // closed.
    if (hireButton) hireButton->Prepare(nullptr);
    _building = nullptr;
    _business = nullptr;
    ScaleDialog::OnClose(isShutdown, userData);
}

void BuildingInfoUI::RefreshSlotLocks() {
    if (!_building) return;
    for (BuildingInfoAnchorSlot* slot : slots) slot->RefreshLock(_building->level);
}

// Updates the list of anchors by slot and redraws the slots. An id of zero or less reloads the
// whole list, while a positive id changes only the given slot. A positive id with a negative slot
// changes nothing in the list and just redraws.
void BuildingInfoUI::RefreshSlotAnchors(std::int32_t anchorId, std::int32_t slotIndex) {
    if (!_building) return;
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (anchorId <= 0) {
        _anchors.clear();
        // Empty slots are kept as null entries, because the position in this list is the slot
        // number.
        for (int32_t id : _building->hireAnchor) _anchors.push_back(roster && id > 0 ? roster->GetAnchorData(id) : nullptr);
    } else if (slotIndex >= 0) {
        const auto at = static_cast<size_t>(slotIndex);
        // The building is asked whether the anchor works here now: if so it is put in the slot, if
        // not the slot is emptied.
        if (_building->IsSelectAnchor(anchorId)) {
            // For slot 2 and a list of one entry, the list grows to three and the entry between
            // them stays null.
            if (_anchors.size() <= at) _anchors.resize(at + 1, nullptr);
            _anchors[at] = roster ? roster->GetAnchorData(anchorId) : nullptr;
        } else if (at < _anchors.size()) {
            _anchors[at] = nullptr;
        }
    }
    // The large figure shows the anchor in the lowest filled slot and is hidden when all slots are
    // empty.
    AnchorData* first = nullptr;
    for (AnchorData* a : _anchors)
        if (a && !first) first = a;
    if (anchorFigure) {
        anchorFigure->gameObject()->SetActive(first != nullptr);
        // The sprite name joins the anchor's id and its chosen clothes: id 12 with clothes 3 gives
        // "12_Likability3".
        if (first)
            ImageExtension::SetSprite(*anchorFigure, AtlasID::AnchorCardShowImage,
                                      std::to_string(first->id) + "_Likability" + std::to_string(first->GetSelectClothesPathID()));
    }
    // Slots past the end of the list are drawn empty, so the list may be shorter than the row of
    // slots.
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->ShowAnchor(i < _anchors.size() ? _anchors[i] : nullptr);
}

// Adds up the percentages of the placed anchors and keeps the difference from the previous total:
// 15 followed by 22 gives a change of 7. After the reset to -1 there is nothing to compare with,
// and the change stays 0.
void BuildingInfoUI::RecomputeBuff() {
    const int32_t previous = _totalBuff;
    _totalBuff = 0;
    for (AnchorData* a : _anchors)
        if (a) _totalBuff += a->GetOperatingValue();
    if (previous != -1) _buffChange = _totalBuff - previous;
}

void BuildingInfoUI::RefreshTitle() {
    if (!_building) return;
    if (title) title->SetText(_building->GetBuildingName() + " Lv." + std::to_string(_building->level));
    // The hint runs when an upgrade is possible and the coins cover its cost, with an equal amount
    // counting as enough.
    const bool hint = _building->CanUpgrade() &&
                      GameItemManager::GetItemCount(GameItemType::Coin) >= _building->GetUpgradeNeedResource();
    if (upgradeHint) upgradeHint->SetAnimationStart(hint);
}

// Shows profit and staff, and compares them with the values of the last call to decide on the
// effects. The profit counts up or down to its new value, while the particles play only for a
// rise.
void BuildingInfoUI::RefreshProfit() {
    if (!_building) return;
    const int64_t profit = _building->GetTotalProfitPerSeconds(false);
    if (profitText) {
        if (_lastProfit < 0) {
            profitText->SetText(GameItemManager::ConversionNumToString(profit));
        } else if (profit != _lastProfit) {
            // Two counts running on one text would overwrite each other. The new one starts from
            // the last target value, even if the stopped count had not yet reached it.
            if (_numberAnimation.IsActive()) _numberAnimation.Kill(false);
            _numberAnimation = GameAnimationManager::TextNumberChange(
                *profitText, _lastProfit, profit, NumberSeconds, {},
                [](int64_t v) { return GameItemManager::ConversionNumToString(v); });
            if (profit > _lastProfit && profitParticle) profitParticle->Play();
        }
    }
    // Stored only after the comparison above. Setting it earlier would make every profit look
    // unchanged and the text would never count.
    _lastProfit = profit;
    if (staffText) staffText->SetText(std::to_string(_building->hireStaffCount));
    // The test for a negative value keeps the particles from playing at the first refresh after
    // opening.
    if (_lastStaff >= 0 && _building->hireStaffCount > _lastStaff && staffParticle) staffParticle->Play();
    _lastStaff = _building->hireStaffCount;
}

// Answers the notice sent when the picker closes. The whole visit to the picker is summed up in
// one toast, and if the total is unchanged neither the toast nor the profit refresh follows.
void BuildingInfoUI::OnBuffToast(const CustomEventArgs*) {
    RecomputeBuff();
    if (_buffChange == 0) return;
    // A toast still on screen is finished first, so that only one bonus toast of this dialog is
    // running.
    if (_buffToast.IsActive()) _buffToast.Complete();
    const bool up = _buffChange > 0;
    // A negative number brings its own minus sign, so only a rise needs one added: 7 becomes "+7%"
    // and -7 becomes "-7%".
    _lastBuffToast = (up ? "+" : "") + std::to_string(_buffChange) + "%";
    _lastBuffUp = up;
    _buffToast = ToastManager::Instance()->ToastSequence(
        {0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, _lastBuffToast, *gameObject(), BuffToastSeconds,
        UnifyToastPrefab::AnchorBuffAssetId, [up](UnifyToastPrefab* toast) {
            // The callback receives the general toast type. The arrow and the colour are set only
            // if the prefab really carries an AnchorBuffToast.
            if (auto* buff = dynamic_cast<AnchorBuffToast*>(toast)) buff->Show(up);
        });
    RefreshProfit();
}

// Remembers the tapped slot and opens the picker. Indexes outside the row and slots above the
// building's level are ignored, even though a locked slot's button is already not interactable.
void BuildingInfoUI::OnClickSlot(std::int32_t slotIndex) {
    if (!_building || slotIndex < 0 || slotIndex >= static_cast<int32_t>(slots.size())) return;
    if (_building->level < slots[static_cast<size_t>(slotIndex)]->unlockLevel) return;
    // Written before the picker opens, because its cells read the target slot from here when
    // tapped.
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->BuildingInfoAnchorSlotIndex = slotIndex;
    BuildingInfoAnchorSelectUI::OpenUI();
}

// ---- the bonus toast ----

void AnchorBuffToast::Show(bool up) {
    _up = up;
    SetShown(upArrow, up);
    SetShown(downArrow, !up);
    // The colour parts are given as 0 to 255 and divided down to the range 0 to 1, so 0x6D, which
    // is 109, becomes about 0.43. A rise is green and a drop red.
    if (text)
        text->SetColor(up ? Platform::Color{0x6D / 255.0f, 1.0f, 0x13 / 255.0f, 1.0f}
                          : Platform::Color{1.0f, 0x4E / 255.0f, 0x4E / 255.0f, 1.0f});
}

void AnchorBuffToast::RegisterTemplate() {
    Platform::PrefabRegistry::Register("Assets/GameAsset/Prefabs/Toast/AnchorBuffToastPrefab.prefab", [](GameObject& root) {
        using namespace Platform;
        root.AddComponent<RectTransform>();
        auto* toast = root.AddComponent<AnchorBuffToast>();
        auto& bg = UIBuild::Widget<Image>(root, "Bg");
        // The toast lies over the dialog, so its background and text let taps through to what is
        // below.
        bg.raycastTarget = false;
        toast->upArrow = UIBuild::Widget<Image>(root, "Bg/UpArrow").gameObject()->Ref();
        toast->downArrow = UIBuild::Widget<Image>(root, "Bg/DownArrow").gameObject()->Ref();
        toast->text = &UIBuild::Widget<Text>(root, "Bg/Text", "");
        toast->text->raycastTarget = false;
    });
}

// ---- the picker ----

void BuildingInfoAnchorSelectCell::Fill(AnchorData* anchor) {
    // Stored even when null, so that a later tap on the cell is ignored. The rest of the look is
    // left as it was in that case.
    _anchor = anchor;
    if (!anchor) return;
    if (picture)
        ImageExtension::SetSprite(*picture, AtlasID::AnchorCardShowImage,
                                  std::to_string(anchor->id) + "_Likability" + std::to_string(anchor->GetSelectClothesPathID()));
    if (bonusText) bonusText->SetText("+" + std::to_string(anchor->GetOperatingValue()) + "%");
    if (levelText) levelText->SetText("Lv " + std::to_string(anchor->level));
    if (background) ImageExtension::SetSprite(*background, AtlasID::AnchorRarityBg, "Bg_" + std::to_string(anchor->GetRairityType()));
    if (rarityMark)
        ImageExtension::SetSprite(*rarityMark, AtlasID::AnchorRarityIcon, AnchorRarityName(anchor->GetRairityType()));
    // Runs last because it looks up the building through the anchor stored above. It is separate
    // from Fill so that a change of workplace can be redrawn without setting all the pictures
    // again.
    RefreshState();
}

// Marks whether the anchor already works somewhere and names that building, which may be a
// different one from the dialog's. Without a proxy or an anchor the cell looks free.
void BuildingInfoAnchorSelectCell::RefreshState() {
    BusinessProxy* business = ProxyManager::BusinessProxy();
    _worksIn = business && _anchor ? business->GetAnchorSelectedBuildingData(_anchor->id) : nullptr;
    const bool works = _worksIn != nullptr;
    // The lower panel sits higher, at 60 instead of 20.5, while the building's name is shown.
    if (GameObject* panel = bottomPanel.Get()) Platform::SetAnchoredPosition(*panel, {0.0f, works ? 60.0f : 20.5f});
    SetShown(selectedMask, works);
    if (buildingName) {
        buildingName->gameObject()->SetActive(works);
        buildingName->SetText(works ? _worksIn->GetBuildingName() : std::string());
    }
}

// Building and slot are read from the proxy at the moment of the tap, so the cell keeps no copy of
// them. If the dialog has closed, its building is null and the tap does nothing.
void BuildingInfoAnchorSelectCell::OnClick() {
    BusinessProxy* business = ProxyManager::BusinessProxy();
    if (!business || !_anchor || !business->CurrentBuildingInfoBuildingData) return;
    BuildingInfoAnchorSelectUI::SelectAnchor(*business->CurrentBuildingInfoBuildingData,
                                             business->BuildingInfoAnchorSlotIndex, *_anchor);
}

// Called when the list gives this node a view. The view may have shown another anchor before, so
// it is filled anew from the node's own anchor.
void BuildingInfoAnchorSelectNode::CustomSpawnNode() {
    if (auto* cell = dynamic_cast<BuildingInfoAnchorSelectCell*>(ObjectPrefab())) cell->Fill(anchor);
}

// Places an anchor in a slot, moves it there or takes it out. An anchor in slot 0 of one building
// that is picked for slot 2 of another is first removed from the old place, so it never works in
// two. A negative slot means none was chosen, and nothing happens.
void BuildingInfoAnchorSelectUI::SelectAnchor(BuildingData& building, std::int32_t slotIndex, AnchorData& anchor) {
    BusinessProxy* business = ProxyManager::BusinessProxy();
    if (!business || slotIndex < 0) return;
    if (BuildingData* worksIn = business->GetAnchorSelectedBuildingData(anchor.id)) {
        // Must be worked out before the removal, after which the building no longer knows the
        // anchor's slot.
        const bool inChosenSlot = worksIn == &building && building.GetSelectedAnchorIndex(anchor.id) == slotIndex;
        worksIn->RemoveHireAnchor(anchor.id);
        // Tapping the anchor that fills the chosen slot empties the slot.
        if (inChosenSlot) return;
    }
    building.SetHireAnchor(anchor.id, slotIndex);
}

void BuildingInfoAnchorSelectUI::OpenUI() {
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::BuildingInfoAnchorSelectUI);
}

BuildingInfoAnchorSelectUI::BuildingInfoAnchorSelectUI() {
    RegisterClick("Close", [this] { Close(); });
    RegisterClick("Background", [this] { Close(); });
}

// Returns only the cells the list is showing now, not one per anchor. Cells scrolled in later read
// their state when they are filled.
std::vector<BuildingInfoAnchorSelectCell*> BuildingInfoAnchorSelectUI::Cells() const {
    return scroll ? scroll->ShownViews<BuildingInfoAnchorSelectCell>() : std::vector<BuildingInfoAnchorSelectCell*>();
}

void BuildingInfoAnchorSelectUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    BusinessProxy* business = ProxyManager::BusinessProxy();
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    // Kept together with the building, so that OnClose can tell whether the building still belongs
    // to the current proxy.
    _business = business;
    _building = business ? business->CurrentBuildingInfoBuildingData : nullptr;
    // If any part is missing, the picker opens with no list and no listeners. OnClose copes with a
    // missing building and a missing list.
    if (!_building || !roster || !scroll || !pool) return;
    using L2 = EventAction<int32_t, int32_t>::ListenerType;
    _building->SelectAnchorEvent.AddListener(L2::Bind(this, &BuildingInfoAnchorSelectUI::RefreshAnchor));
    _building->UnSelectAnchorEvent.AddListener(L2::Bind(this, &BuildingInfoAnchorSelectUI::RefreshAnchor));
    std::vector<AnchorData*> anchors = roster->GetAllUnlockAnchorDataList();
    // Highest rarity first. The stable sort keeps anchors of equal rarity in the order the roster
    // returned them.
    std::stable_sort(anchors.begin(), anchors.end(),
                     [](const AnchorData* a, const AnchorData* b) { return a->GetRairityType() > b->GetRairityType(); });
    // Clears whatever an earlier opening left in the list before it is filled again.
    scroll->DeSpawn();
    CircleScrollRectUtility::InitData<BuildingInfoAnchorSelectCell, BuildingInfoAnchorSelectNode, AnchorData*>(
        *scroll, *pool, anchors, [](BuildingInfoAnchorSelectNode& node, AnchorData* const& a) { node.anchor = a; }, 10.0f,
        30.0f, 0, 0, {0, 30, 0, 30}, 0.0f, 0, CircleScrollAxis::Vertical);
}

void BuildingInfoAnchorSelectUI::RefreshAnchor(std::int32_t, std::int32_t) {
    // A move touches up to two buildings and two anchors: every cell on screen reads its state anew.
    for (BuildingInfoAnchorSelectCell* cell : Cells()) cell->RefreshState();
}

void BuildingInfoAnchorSelectUI::OnClose(bool isShutdown, const std::any& userData) {
    // The same rule as in the dialog: the listeners are removed only while the building's own
    // proxy is still the current one.
    if (_building && _business == ProxyManager::BusinessProxy()) {
        using L2 = EventAction<int32_t, int32_t>::ListenerType;
        _building->SelectAnchorEvent.RemoveListener(L2::Bind(this, &BuildingInfoAnchorSelectUI::RefreshAnchor));
        _building->UnSelectAnchorEvent.RemoveListener(L2::Bind(this, &BuildingInfoAnchorSelectUI::RefreshAnchor));
    }
    // The value -1 stands for no chosen slot, and SelectAnchor refuses it.
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->BuildingInfoAnchorSlotIndex = -1;
    if (scroll) scroll->DeSpawn();
    _building = nullptr;
    _business = nullptr;
    ScaleDialog::OnClose(isShutdown, userData);
    // Sent last, once the picker has detached and closed, so that the dialog's toast comes after
    // it. It is sent whether or not a pick was made; the dialog drops it if its total is
    // unchanged.
    EventManager::NotifyEvent(Constant::Event::NotifyShowAnchorProfitBuff);
}

// ---- templates ----

void BuildingInfoUI::RegisterTemplate() {
    // Builds the dialog's nodes in code and fills the form's pointers, which the methods above
    // mostly test before use. The bound names are the ones the constructor registers clicks for.
    FormTemplates::Register<BuildingInfoUI>(
        UIFormType::BuildingInfoUI, std::string(AssetPath),
        [](GameObject& root, BuildingInfoUI& form) {
            using namespace Platform;
            GameObject& panel = BusinessUI::BuildDialogFrame(root, form);
            form.scenePicture = &UIBuild::Widget<Image>(panel, "ScenePicture");
            form.anchorFigure = &UIBuild::Widget<Image>(panel, "AnchorFigure");
            form.title = TextAt(panel, "Title");
            form.profitText = TextAt(panel, "Profit/ProfitText");
            form.profitParticle = &UIBuild::Widget<ParticleSystem>(panel, "Profit/Particle");
            // Keeps the particles still when the dialog appears; RefreshProfit starts them on a
            // rise.
            form.profitParticle->playOnAwake = false;
            form.staffText = TextAt(panel, "Staff/StaffText");
            form.staffParticle = &UIBuild::Widget<ParticleSystem>(panel, "Staff/Particle");
            form.staffParticle->playOnAwake = false;

            GameObject& hire = UIBuild::Node(panel, "HireStaffButton");
            auto* hireButton = hire.AddComponent<BuildingInfoHireStaffButton>();
            hireButton->picture = hire.AddComponent<Image>();
            hireButton->button = hire.AddComponent<ButtonWithScale>();
            // Links this node to the click name of the constructor. The component on the node does
            // not listen for taps itself; the form passes them on to it.
            UIBuild::Bind(root, "HireStaffButton", hire);
            hireButton->priceText = TextAt(hire, "PriceText");
            hireButton->normalCaption = TextAt(hire, "Caption")->gameObject()->Ref();
            hire.Find("Caption").Get()->GetComponent<Text>()->SetText("Hire");
            hireButton->greyCaption = TextAt(hire, "GreyCaption")->gameObject()->Ref();
            hire.Find("GreyCaption").Get()->GetComponent<Text>()->SetText("Staff full");
            // This path starts at the root while the ones below start at the panel, so
            // "panel/MultipleCheck" and "MultipleCheck/Tick" meet at the same node.
            auto& check = BoundButton(root, "panel/MultipleCheck", "MultipleCheck");
            hireButton->checkArea = check.gameObject()->Ref();
            hireButton->tickMark = UIBuild::Widget<Image>(panel, "MultipleCheck/Tick").gameObject()->Ref();
            hireButton->multipleText = TextAt(panel, "MultipleCheck/MultipleText");
            form.hireButton = hireButton;

            // The number of slots comes from SlotUnlockLevels, as in the constructor's click
            // handlers, so a new level adds both. The slots are stored in index order, which
            // RefreshSlotAnchors relies on when it matches slot i with anchor i.
            for (int32_t i = 0; i < static_cast<int32_t>(std::size(SlotUnlockLevels)); ++i) {
                const std::string path = "Slots/Slot" + std::to_string(i);
                GameObject& node = UIBuild::Node(panel, path);
                auto* slot = node.AddComponent<BuildingInfoAnchorSlot>();
                slot->unlockLevel = SlotUnlockLevels[i];
                slot->index = i;
                node.AddComponent<Image>();
                slot->slotButton = node.AddComponent<Button>();
                UIBuild::Bind(root, "Slot" + std::to_string(i), node);
                slot->lockedLook = UIBuild::Widget<Image>(node, "Locked").gameObject()->Ref();
                slot->selectableLook = UIBuild::Widget<Image>(node, "Selectable").gameObject()->Ref();
                slot->levelText = TextAt(node, "Locked/LevelText");
                slot->cell = UIBuild::Node(node, "AnchorCell").Ref();
                slot->anchorIcon = &UIBuild::Widget<Image>(node, "AnchorCell/Icon");
                slot->rarityMark = &UIBuild::Widget<Image>(node, "AnchorCell/Rarity");
                slot->bonusText = TextAt(node, "AnchorCell/BonusText");
                form.slots.push_back(slot);
            }
            auto& upgrade = BoundButton(root, "panel/UpgradeButton", "UpgradeButton");
            form.upgradeHint = upgrade.gameObject()->AddComponent<UIUniversalAnimation>();
            // The hint stays off until RefreshTitle has compared the coins with the upgrade cost.
            form.upgradeHint->isStart = false;
        },
        "BuildingInfoUI");
}

// Builds the picker: a vertical list and a pool that makes its cells from the "AnchorCell"
// template. The inner function runs for each view the pool creates, not once per anchor, since
// views are reused while scrolling.
void BuildingInfoAnchorSelectUI::RegisterTemplate() {
    FormTemplates::Register<BuildingInfoAnchorSelectUI>(
        UIFormType::BuildingInfoAnchorSelectUI, std::string(AssetPath),
        [](GameObject& root, BuildingInfoAnchorSelectUI& form) {
            using namespace Platform;
            GameObject& panel = BusinessUI::BuildDialogFrame(root, form);
            UIBuild::Widget<Image>(panel, "List");
            form.scroll = &CircleScrollRectUtility::BuildList(UIBuild::Node(panel, "List"), {900.0f, 1200.0f});
            form.scroll->horizontal = false;
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(panel, "Pool");
            pool.AddTemplate("AnchorCell", [](GameObject& view) {
                auto* r = view.GetComponent<RectTransform>();
                r->sizeDelta = {280.0f, 400.0f};
                // Both anchors are set to the top left corner, so the cell keeps its fixed size
                // and its position is counted from that corner.
                r->anchorMin = r->anchorMax = {0.0f, 1.0f};
                auto* cell = view.AddComponent<BuildingInfoAnchorSelectCell>();
                cell->background = view.AddComponent<Image>();
                auto* button = view.AddComponent<Button>();
                // The click handler holds a reference that is looked up at the tap instead of a
                // raw pointer, so a tap that arrives after the cell is gone does nothing.
                ComponentRef<BuildingInfoAnchorSelectCell> self(cell);
                button->onClick.AddListener([self] {
                    if (BuildingInfoAnchorSelectCell* c = self.Get()) c->OnClick();
                });
                cell->picture = &UIBuild::Widget<Image>(view, "Picture");
                cell->rarityMark = &UIBuild::Widget<Image>(view, "Rarity");
                cell->selectedMask = UIBuild::Widget<Image>(view, "SelectedMask").gameObject()->Ref();
                cell->bottomPanel = UIBuild::Node(view, "BottomPanel").Ref();
                cell->levelText = TextAt(view, "BottomPanel/LevelText");
                cell->bonusText = TextAt(view, "BottomPanel/BonusText");
                cell->buildingName = TextAt(view, "BottomPanel/BuildingName");
                // These pictures cover the cell's button. They let taps through, so that the
                // background image on the button's own node receives them.
                for (const char* part : {"Picture", "Rarity", "SelectedMask"})
                    view.Find(part).Get()->GetComponent<Graphic>()->raycastTarget = false;
            });
            form.pool = &pool;
        },
        "BuildingInfoAnchorSelectUI");
}

}  // namespace QXGame
