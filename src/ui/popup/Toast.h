#pragma once
// Toasts: short texts that rise and fade in over the screen.
//
// ToastManager::ToastSequence animates a pooled toast element under any parent and returns the
// animation; its holders are reused once their toast has finished. GlobalToast is the toast
// form (10004) every caller can use: GlobalToast::Toast("Saved") shows one in the form, which
// closes when its toast ends. UIManager forwards a toast and the loading indicator.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/assets/QXPoolObjectBase.h"
#include "core/framework/MonoSingleton.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace Platform
struct UnitData;

// A pooled toast element: a text (70001 the builder's default, 70002 anchor level-up, 70003 the
// plain toast of the toast form, 70004 anchor buff).
class UnifyToastPrefab : public QXPoolObjectBase {
public:
    static constexpr int32_t DefaultAssetId = 70001;
    static constexpr int32_t AnchorLevelUpAssetId = 70002;
    static constexpr int32_t PlainAssetId = 70003;
    static constexpr int32_t AnchorBuffAssetId = 70004;

    Platform::Text* text = nullptr;
    void SetText(const std::string& textString);

    static void RegisterTemplates();
};

// One toast's holder: it carries the element and is what moves and fades.
class ToastData : public Platform::Component {
public:
    Platform::RectTransform* rectTransform = nullptr;
    Platform::CanvasGroup* canvasGroup = nullptr;
    std::shared_ptr<UnitData> _unitData;
    std::function<void(UnifyToastPrefab*)> CustomSetDataAction;

    void Spawn(int32_t prefabID, const std::string& textString);
    void DeSpawn();
    // The element once it arrived from the pool, or nullptr.
    UnifyToastPrefab* Element() const { return _element.Get(); }

private:
    Platform::ComponentRef<UnifyToastPrefab> _element;
};

class ToastManager : public MonoSingleton<ToastManager> {
public:
    static constexpr float DefaultDuration = 1.0f;

    Platform::Sequence ToastSequence(Platform::Vec3 beginPosition, Platform::Vec3 endPosition,
                                     const std::string& textString, Platform::GameObject& parentTransform,
                                     float duration = DefaultDuration, int32_t prefabAssetID = UnifyToastPrefab::DefaultAssetId,
                                     std::function<void(UnifyToastPrefab*)> customSetDataAction = {});

    ToastData* GetToastData();
    // Back to the free queue; a holder already there is left alone, so a second call does nothing.
    void RecycleRectTransform(ToastData* toastData);
    void InitToastData();

    size_t FreeCount() const { return _toastDataQueue.size(); }

private:
    ToastData* BuildHolder();

    Platform::ComponentRef<ToastData> _tempToastData;
    std::deque<Platform::ComponentRef<ToastData>> _toastDataQueue;
};

class GlobalToast : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/GlobalToast#10004.prefab";
    static constexpr std::string_view ContentTag = "ContentTag";
    static constexpr std::string_view PrefabAssetIDTag = "PrefabAssetIDTag";
    static constexpr std::string_view StartPositionTag = "StartPositionTag";
    static constexpr std::string_view EndPositionTag = "EndPositionTag";
    static constexpr float Duration = 1.5f;

    // Empty text shows nothing and opens no form.
    static void Toast(const std::string& content, float startPosition = 0.0f, float endPosition = 600.0f,
                      int32_t prefabAssetID = UnifyToastPrefab::PlainAssetId);

    const std::string& Content() const { return _content; }
    // Counts the toasts shown in the run (the text presenter prints each once).
    uint64_t ToastSerial() const { return _toastSerial; }
    const Platform::Sequence& Animation() const { return _sequence; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    Platform::Sequence _sequence;
    std::string _content;
    uint64_t _toastSerial = 0;
    bool _closing = false;
};

class UIManager {
public:
    static void Toast(const std::string& toast, std::function<void()> callback = {});
    static void ShowLoading(bool isPurchase = false, float duraing = 3.4e38f, std::function<void()> closeCB = {});
    static void CloseLoading();
};

}  // namespace QXGame
