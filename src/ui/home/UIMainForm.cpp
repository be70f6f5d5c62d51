/*
 * Builds the home screen's widget tree and runs it from open to close. RegisterTemplate creates
 * the nodes and stores references to them in the form; OnOpen then fills the currency row, picks
 * the anchor and clothes ids and asks the pool for a speech bubble. The bubble arrives through a
 * callback, so a tap handled by OnClickSpine can come before it. OnClose gives the bubble back and
 * zeroes the chosen ids, which leaves the form ready for the next OnOpen.
 */
#include "ui/home/UIMainForm.h"

#include "anchors_live/AnchorProxy.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/data/ProxyManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/Widgets.h"
#include "platform/framework/GameEntry.h"
#include "progression/unlock/FunctionEnterButtonGroup.h"
#include "progression/level/PlayerLevelForms.h"
#include "progression/missions/DayMissionForms.h"
#include "progression/missions/MainMissionForms.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame {

using Platform::GameObject;

// The completed plan's anchor needs only a record, not an unlock. With plan anchors 5 and 3, a
// locked 5 gives 3 if 3 has a record, and 0 if it has none.
int32_t UIMainForm::ChooseShownAnchor(AnchorProxy* anchors, int32_t currentPlanAnchor, int32_t completedPlanAnchor) {
    if (!anchors) return 0;
    if (AnchorData* current = anchors->GetAnchorData(currentPlanAnchor); current && current->isUnlock)
        return currentPlanAnchor;
    return anchors->GetAnchorData(completedPlanAnchor) ? completedPlanAnchor : 0;
}

void UIMainForm::ChooseAnchor() {
    _shownAnchorId = 0;
    _shownClothesId = 0;
    if (!TrainingPlansShowAnchor) return;
    const auto [current, completed] = TrainingPlansShowAnchor();
    AnchorProxy* anchors = ProxyManager::AnchorProxy();
    _shownAnchorId = ChooseShownAnchor(anchors, current, completed);
    // A positive id proves that anchors is not null, because ChooseShownAnchor returns 0 for a
    // null proxy.
    if (_shownAnchorId > 0)
        if (AnchorData* data = anchors->GetAnchorData(_shownAnchorId)) _shownClothesId = data->GetSelectClothesPathID();
}

UIMainForm::UIMainForm() {
    // The key must match the one RegisterTemplate binds the settings button to, or the tap would
    // not reach this handler.
    RegisterClick("Setting", [] {
        if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::SettingUI);
    });
}

void UIMainForm::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (DynamicCurrencyGroupHelper* row = currencyGroupHelper.Get()) {
        std::vector<CurrencyStruct> currencies;
        for (GameItemType type : CurrencyTypes) currencies.emplace_back(type);
        row->InitCurrencyGroup(std::move(currencies), CurrencySpacing);
    }
    ChooseAnchor();
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    // A held unit means a bubble is already here or on its way, so a second open without a close
    // does not take another one from the pool.
    if (!pools || _bubbleUnitData) return;
    // The callback may run after the form is gone, so it holds a reference that it checks instead
    // of a bare this.
    Platform::ComponentRef<UIMainForm> self(this);
    _bubbleUnitData = pools->SpawnAsync<UniversalBubble>(BubbleAssetId, [self](UniversalBubble* bubble) {
        UIMainForm* form = self.Get();
        if (!form || !bubble) return;
        form->_universalBubble = bubble;
        if (GameObject* anchor = form->bubbleAnchor.Get()) {
            bubble->gameObject()->SetParent(anchor, false);
            // Position and rotation are zeroed so that the bubble sits on its anchor node whatever
            // pose it arrives with.
            bubble->gameObject()->SetLocalPosition({});
            bubble->gameObject()->SetLocalEulerAngles({});
        }
    });
}

void UIMainForm::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (_bubbleUnitData)
        if (PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance()) pools->DeSpawnAsync(*_bubbleUnitData);
    // Dropped even when the pool no longer exists, since OnOpen spawns a bubble only while this is
    // empty.
    _bubbleUnitData.reset();
    // The bubble goes back to the pool, so a tap from here on must find null and do nothing.
    _universalBubble = nullptr;
    _shownAnchorId = 0;
    _shownClothesId = 0;
}

void UIMainForm::OnClickSpine() {
    // A tap before the bubble has arrived does nothing.
    if (!_universalBubble) return;
    _universalBubble->Show(BubbleSeconds);
    AnchorProxy* anchors = ProxyManager::AnchorProxy();
    _universalBubble->SetText(anchors ? anchors->GetAnchorClickText() : std::string());
}

void UIMainForm::RegisterTemplate() {
    FormTemplates::Register<UIMainForm>(
        UIFormType::UIMainForm, std::string(AssetPath),
        [](GameObject& root, UIMainForm& form) {
            using namespace Platform;
            GameObject& enter = UIBuild::Node(root, "EnterButtons");
            form.enterButtonParent = enter.Ref();
            // The entry buttons follow the form through their group (a form child).
            enter.AddComponent<FunctionEnterButtonGroup>();
            auto& pack = UIBuild::Widget<Button>(enter, "PromotionPackEnter");
            UIBuild::Widget<Image>(enter, "PromotionPackEnter");
            auto* packEnter = pack.gameObject()->AddComponent<PromotionPackEnterButton>();
            packEnter->unifyFunctionType = UnifyFunctionType::PromotionPack;
            packEnter->button = ComponentRef<Button>(&pack);
            GameObject& packLock = UIBuild::Node(*pack.gameObject(), "Lock");
            packLock.SetActive(false);
            packEnter->lockLook = packLock.Ref();
            // Form children: the player's level, the main-mission tracker, the day-bound missions.
            PlayerInfo::Build(root);
            MissionInfo::Build(root);
            DayMissionEnterButtons::Build(root);
            auto& setting = UIBuild::Widget<Button>(root, "SettingButton");
            UIBuild::Widget<Image>(root, "SettingButton");
            UIBuild::Bind(root, "Setting", setting);
            GameObject& currencies = UIBuild::Node(root, "CurrencyGroup");
            form.currencyGroup = currencies.Ref();
            // A form child: the form base opens and closes it with the form.
            form.currencyGroupHelper = currencies.AddComponent<DynamicCurrencyGroupHelper>();
            auto& figure = UIBuild::Widget<Button>(root, "AnchorFigure");
            UIBuild::Widget<Image>(root, "AnchorFigure");
            form.anchorFigure = figure.gameObject()->Ref();
            form.bubbleAnchor = UIBuild::Node(root, "AnchorFigure/BubbleAnchor").Ref();
            // The listener outlives this builder call, so it captures a checked reference instead
            // of the form parameter.
            ComponentRef<UIMainForm> self(&form);
            figure.onClick.AddListener([self] {
                if (UIMainForm* f = self.Get()) f->OnClickSpine();
            });
        },
        "UIMainForm");
}

}  // namespace QXGame
