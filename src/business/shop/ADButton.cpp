/*
 * Runs one ad row's button from tap to reward. InitButton ties it to a row and must come before a
 * tap can do anything; OnClickAD asks SDKManager for a video, and the callbacks lead to OnReward
 * or free the button again. The row id, a waiting flag and a request number decide which callbacks
 * still belong to the present setup. Callbacks hold a ComponentRef, since the button may be gone
 * when they run.
 */
#include "business/shop/ADButton.h"

#include <memory>

#include "core/data/ProxyManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "platform_services/ADProxy.h"
#include "platform_services/SDKManager.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

namespace {

// Records are looked up again by id at every use: a reward may come after the form closed.
ADGameData* Record(std::int32_t adID) {
    ADProxy* proxy = ProxyManager::ADProxy();
    return proxy && adID > 0 ? &proxy->GetADGameData(adID) : nullptr;
}

}  // namespace

std::string ADButton::ButtonText(std::int32_t timesInDaily, std::int32_t showTimes) {
    // A cap of 5 with 2 shown gives "Free(3/5)"; a cap of 0 or less gives plain "Free".
    if (timesInDaily <= 0) return "Free";
    return "Free(" + std::to_string(timesInDaily - showTimes) + "/" + std::to_string(timesInDaily) + ")";
}

void ADButton::InitButton(ADGameData* record, Action clickAction, Action completeAction) {
    _adID = record ? record->adID : 0;
    _clickAction = std::move(clickAction);
    _completeAction = std::move(completeAction);
    _waiting = false;
    // Callbacks of a video asked for under the previous setup now carry an old number, so they
    // cannot clear the new setup's _waiting flag.
    ++_request;
    if (Platform::Button* b = button.Get()) {
        // Without this, a second setup would add another listener and one tap would run OnClickAD
        // twice.
        b->onClick.RemoveAllListeners();
        Platform::ComponentRef<ADButton> self(this);
        b->onClick.AddListener([self] {
            if (ADButton* a = self.Get()) a->OnClickAD();
        });
    }
    RefreshUI();
}

void ADButton::RefreshUI() {
    Platform::Text* t = text.Get();
    const ADGameData* record = Record(_adID);
    if (!t || !record) return;
    t->SetText(ButtonText(record->GetUpLimitShowTimes(), record->showTimes));
}

void ADButton::SetButtonEnable(bool enabled) {
    if (Platform::Button* b = button.Get()) b->interactable = enabled;
}

void ADButton::SetButtonGray(bool gray) {
    if (UIGray* g = uiGray.Get()) g->SetIsGray(gray);
}

void ADButton::OnClickAD() {
    const ADGameData* record = Record(_adID);
    if (!record || _waiting) return;
    // Set before the request, so that a callback running inside ShowRewardVideo can still clear
    // it.
    _waiting = true;
    const std::uint64_t request = _request;
    Platform::ComponentRef<ADButton> self(this);
    const std::int32_t adID = _adID;
    // Shared, because copies of the callback must see the same flag.
    auto granted = std::make_shared<bool>(false);
    SDKManager::ShowRewardVideo(
        record->GetPlacementID(),
        [self, adID, request, granted] {
            if (*granted) return;
            *granted = true;
            if (ADButton* b = self.Get(); b && b->_request == request) {
                b->OnReward(request);
                return;
            }
            // The button is gone (its form closed) or set up anew: the video was watched, so the
            // reward is still the player's.
            if (ADGameData* r = Record(adID); r && r->CanShow()) {
                // The record comes from the captured id, as the button may stand for another row
                // by now. The complete action is not run here.
                r->AddShowTimes();
                r->GetRewards();
            }
        },
        // Refused, failed or closed: the button takes taps again (a video still waiting to be
        // shown refuses a second request by itself).
        [self, request] {
            if (ADButton* b = self.Get(); b && b->_request == request) {
                b->_waiting = false;
                b->RefreshUI();
            }
        });
    if (_clickAction) _clickAction();
}

void ADButton::OnReward(std::uint64_t request) {
    // Cleared ahead of the checks, so an early return also leaves the button open to taps.
    _waiting = false;
    ADGameData* record = Record(_adID);
    if (!record || request != _request) return;
    if (!record->CanShow()) {
        RefreshUI();
        return;
    }
    record->AddShowTimes();
    record->GetRewards();
    Platform::ComponentRef<ADButton> self(this);
    if (_completeAction) _completeAction();
    // The complete action may have closed the form and destroyed this button.
    if (ADButton* still = self.Get()) still->RefreshUI();
}

ADButton& ADButton::Build(Platform::GameObject& node) {
    namespace UIBuild = Platform::UIBuild;
    auto& b = UIBuild::Widget<Platform::Button>(node, "ADButton");
    UIBuild::Widget<Platform::Image>(node, "ADButton");
    auto& gray = UIBuild::Widget<UIGray>(node, "ADButton");
    gray.GrayChild = true;
    auto& label = UIBuild::Widget<Platform::Text>(node, "ADButton/Text");
    auto* ad = node.AddComponent<ADButton>();
    ad->button = &b;
    ad->text = &label;
    ad->uiGray = &gray;
    return *ad;
}

}  // namespace QXGame
