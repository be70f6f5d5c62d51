/*
 * Shows short texts that rise and fade in, using holders that are reused and text elements that
 * come from an object pool. ToastManager takes a holder from its free queue, puts it under the
 * caller's parent, asks the pool for the element and animates the holder, so the motion does not
 * wait for the element to arrive. When the animation completes or is killed, the holder gives its
 * element back and rejoins the queue. GlobalToast passes its values through a parameter bag to a
 * form, whose OnOpen plays one such animation and closes the form at its end.
 */
#include "ui/popup/Toast.h"

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/launch/LoadingUI.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec2;
using Platform::Vec3;

namespace {

void ResetPlacement(GameObject& node) {
    node.SetLocalPosition({});
    node.SetLocalEulerAngles({});
    node.SetLocalScale(Vec3::One());
}

}  // namespace

void UnifyToastPrefab::SetText(const std::string& textString) {
    if (text) text->SetText(textString);
}

void UnifyToastPrefab::RegisterTemplates() {
    // The four toasts share their parts; the level-up and buff toasts differ in art only.
    for (const char* path : {"Assets/GameAsset/Prefabs/Toast/UnifyToastPrefab.prefab",
                             "Assets/GameAsset/Prefabs/Toast/AnchorLevelUpToast.prefab",
                             "Assets/GameAsset/Prefabs/Toast/ToastPrefab.prefab",
                             "Assets/GameAsset/Prefabs/Toast/AnchorBuffToastPrefab.prefab"}) {
        Platform::PrefabRegistry::Register(path, [](GameObject& root) {
            root.AddComponent<Platform::RectTransform>();
            auto* toast = root.AddComponent<UnifyToastPrefab>();
            auto& bg = Platform::UIBuild::Widget<Platform::Image>(root, "Bg");
            bg.raycastTarget = false;
            toast->text = &Platform::UIBuild::Widget<Platform::Text>(root, "Bg/Text", "");
            toast->text->raycastTarget = false;
        });
    }
}

// ---------------------------------------------------------------------------------------------

void ToastData::Spawn(int32_t prefabID, const std::string& textString) {
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (!pools) return;
    // The element may arrive after the holder is gone, so the callback checks a reference and
    // carries its own copy of the text.
    Platform::ComponentRef<ToastData> self(this);
    _unitData = pools->SpawnAsync<UnifyToastPrefab>(prefabID, [self, textString](UnifyToastPrefab* toast) {
        ToastData* holder = self.Get();
        if (!holder || !toast) return;
        holder->_element = Platform::ComponentRef<UnifyToastPrefab>(toast);
        toast->gameObject()->SetParent(holder->gameObject(), false);
        ResetPlacement(*toast->gameObject());
        toast->SetText(textString);
        // Runs after the text is set, so a caller's action can still change it.
        if (holder->CustomSetDataAction) holder->CustomSetDataAction(toast);
    });
}

void ToastData::DeSpawn() {
    if (_unitData)
        if (PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance()) pools->DeSpawnAsync(*_unitData);
    // The unit and the element reference are dropped together, so Element() does not return an
    // element that was given back.
    _unitData.reset();
    _element = {};
}

// ---------------------------------------------------------------------------------------------

ToastData* ToastManager::BuildHolder() {
    GameObject& node = Platform::UIBuild::Node(*gameObject(), "ToastData");
    auto* holder = node.AddComponent<ToastData>();
    holder->rectTransform = node.AddComponent<Platform::RectTransform>();
    holder->canvasGroup = node.AddComponent<Platform::CanvasGroup>();
    holder->canvasGroup->blocksRaycasts = false;
    node.SetActive(false);
    return holder;
}

void ToastManager::InitToastData() {
    // The first holder is made on first need and joins the free queue.
    if (_tempToastData.Get()) return;
    ToastData* holder = BuildHolder();
    // Kept while the holder is in use too, so a new first holder is built only if this one has
    // been destroyed.
    _tempToastData = Platform::ComponentRef<ToastData>(holder);
    _toastDataQueue.emplace_back(holder);
}

ToastData* ToastManager::GetToastData() {
    InitToastData();
    ToastData* holder = nullptr;
    // A queued holder may have been destroyed in the meantime; its reference then gives null and
    // is dropped. With a dead entry followed by a live A, the first pass finds null and the second
    // returns A. If none is left, a new holder is built.
    while (!holder && !_toastDataQueue.empty()) {
        holder = _toastDataQueue.front().Get();
        _toastDataQueue.pop_front();
    }
    if (!holder) holder = BuildHolder();
    holder->gameObject()->SetActive(true);
    // The fade in ToastSequence runs to 1, so a reused holder has to start from 0 again.
    holder->canvasGroup->alpha = 0.0f;
    return holder;
}

void ToastManager::RecycleRectTransform(ToastData* toastData) {
    if (!toastData) return;
    // Both the complete and the kill callback lead here. A holder queued twice would be handed to
    // two toasts at once.
    for (const auto& free : _toastDataQueue)
        if (free.Get() == toastData) return;
    toastData->DeSpawn();
    toastData->CustomSetDataAction = nullptr;
    // Moved back under the manager so that the holder is not destroyed along with the parent that
    // showed it.
    toastData->gameObject()->SetParent(gameObject(), false);
    toastData->gameObject()->SetActive(false);
    _toastDataQueue.emplace_back(toastData);
}

Platform::Sequence ToastManager::ToastSequence(Vec3 beginPosition, Vec3 endPosition, const std::string& textString,
                                               GameObject& parentTransform, float duration, int32_t prefabAssetID,
                                               std::function<void(UnifyToastPrefab*)> customSetDataAction) {
    ToastData* holder = GetToastData();
    if (!holder) return {};
    GameObject& node = *holder->gameObject();
    node.SetParent(&parentTransform, false);
    ResetPlacement(node);
    holder->rectTransform->SetAnchoredPosition(Vec2{beginPosition.x, beginPosition.y});
    // Set before Spawn, because the pool's callback reads it when the element arrives.
    holder->CustomSetDataAction = std::move(customSetDataAction);
    holder->Spawn(prefabAssetID, textString);

    Platform::Sequence sequence = Platform::Tweens::NewSequence();
    // The ease is the whole animation's: both parts move linearly inside it.
    sequence.Append(Platform::Tweens::AnchorPos(node, Vec2{endPosition.x, endPosition.y}, duration).SetEase(Platform::Ease::Linear));
    sequence.Join(Platform::Tweens::Fade(*holder->canvasGroup, 1.0f, duration).SetEase(Platform::Ease::Linear));
    // OutCirc moves fast at first and slows down towards the end. For a rise from 0 to 600 over
    // 1.5 seconds, the eased progress at 0.75 seconds is about 0.87, so the toast is near 520 and
    // its alpha near 0.87.
    sequence.SetEase(Platform::Ease::OutCirc);
    Platform::ComponentRef<ToastManager> self(this);
    Platform::ComponentRef<ToastData> held(holder);
    auto recycle = [self, held] {
        if (ToastManager* manager = self.Get()) manager->RecycleRectTransform(held.Get());
    };
    sequence.OnComplete(recycle);
    // A toast killed before its end (its form closed and stopped its tweens) gives its holder
    // back too; recycling twice does nothing.
    sequence.OnKill(recycle);
    return sequence;
}

// ---------------------------------------------------------------------------------------------

void GlobalToast::Toast(const std::string& content, float startPosition, float endPosition, int32_t prefabAssetID) {
    if (content.empty() || !GameEntry::UI) return;
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(std::string(ContentTag), content)
        .AddValue(std::string(PrefabAssetIDTag), prefabAssetID)
        .AddValue(std::string(StartPositionTag), startPosition)
        .AddValue(std::string(EndPositionTag), endPosition);
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::GlobalToast, bag);
}

void GlobalToast::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    static uint64_t shown = 0;
    // The counter is shared by all forms of this type, so the first toast gets 1, and 0 means not
    // yet opened.
    _toastSerial = ++shown;
    // A form object that is opened again would still hold true from its last close, and the end of
    // its toast would then not close it.
    _closing = false;
    const UGUIParamsPtr& bag = Params();
    _content = bag ? bag->GetStringParams(std::string(ContentTag)) : std::string();
    const int32_t asset = bag ? bag->GetIntParams(std::string(PrefabAssetIDTag)) : 0;
    const float start = bag ? bag->GetFloatParams(std::string(StartPositionTag)) : 0.0f;
    const float end = bag ? bag->GetFloatParams(std::string(EndPositionTag)) : 0.0f;
    ToastManager* manager = ToastManager::Instance();
    if (!manager) return;
    // An asset id of 0 or less, as when the bag is missing, falls back to the plain toast.
    _sequence = manager->ToastSequence({0.0f, start, 0.0f}, {0.0f, end, 0.0f}, _content, *gameObject(), Duration,
                                       asset > 0 ? asset : UnifyToastPrefab::PlainAssetId);
    Platform::ComponentRef<GlobalToast> self(this);
    // Appended behind the movement, so it runs when the toast has finished. While OnClose
    // completes the sequence, _closing is true and this step does nothing.
    _sequence.AppendCallback([self] {
        GlobalToast* form = self.Get();
        if (form && !form->_closing) form->Close();
    });
}

void GlobalToast::OnClose(bool isShutdown, const std::any& userData) {
    // Closing runs the toast to its end (its holder goes back); the close step at its end is
    // then a no-op, so the form is never closed twice.
    _closing = true;
    if (_sequence.IsActive()) _sequence.Complete();
    _sequence = {};
    UGuiForm::OnClose(isShutdown, userData);
}

void GlobalToast::RegisterTemplate() {
    FormTemplates::Register<GlobalToast>(UIFormType::GlobalToast, std::string(AssetPath), {}, "GlobalToast");
}

// ---------------------------------------------------------------------------------------------

void UIManager::Toast(const std::string& toast, std::function<void()>) {
    GlobalToast::Toast(toast, 0.0f, 600.0f, UnifyToastPrefab::PlainAssetId);
}

void UIManager::ShowLoading(bool, float, std::function<void()>) { LoadingUI::OpenLoading(); }
void UIManager::CloseLoading() { LoadingUI::CloseLoading(); }

}  // namespace QXGame
