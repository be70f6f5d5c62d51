#pragma once
// The platform choice 10306, the live state's screen and the first step of a broadcast: the
// streaming platforms as a vertical wheel that snaps the platform nearest the centre mark into
// place, the free and paid live power above it and the start button, which creates the
// broadcast record and swaps to the scene choice. The power is spent later, by the anchor
// choice's start; this form owns the spending rule (TryOrReduceGameItem). The scene studio's
// entry button sits here too, by the live state it belongs to.
//
// Snapping: a drag greys the start button; once the wheel is slower than 200 units a second (or
// stopped) and a platform lies within one world unit of the centre mark, it glides there at 200
// units a second and the button lights up again when the player's level has opened it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIText.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class ButtonWithScale;
class DynamicCurrencyGroupHelper;
class LiveChoosePlatformUI;
class UIGray;

namespace Platform {
class CanvasGroup;
}

class LivePlatformInfoCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Text> titleText;
    Platform::ComponentRef<Platform::Text> levelText;
    Platform::ComponentRef<Platform::Text> watchersText;
    Platform::ComponentRef<Platform::Text> lockTipText;
    Platform::ComponentRef<Platform::Button> button;
    Platform::GameObjectRef unlockedState;
    Platform::GameObjectRef lockedState;
    Platform::ComponentRef<Platform::Image> backGround;
    Platform::ComponentRef<Platform::Image> icon;
    Platform::GameObjectRef lockIcon;
    Platform::ComponentRef<Platform::CanvasGroup> lockTipGroup;
    Platform::ComponentRef<LiveChoosePlatformUI> form;

    void CustomSpawn(const DRLivePlatform& row);
    // Locked platforms only: the lock icon rises to 43 and the tip fades in over `duration`.
    void Select(float duration);
    void UnSelect();
    bool IsUnlock() const;
    const DRLivePlatform* Row() const { return _drLivePlatform; }
    void OnClick();

    void Spawn() override {}
    void DeSpawn() override;

    static void Build(Platform::GameObject& view);

private:
    void KillLockTweens();
    const DRLivePlatform* _drLivePlatform = nullptr;
    Platform::Sequence _sequence;
    Platform::Tween _lockIconTween;
    Platform::Tween _lockTipTween;
};

class LiveChoosePlatformUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveChoosePlatformUI#10306.prefab";
    static constexpr std::string_view LogTag = "LivePlatformTag";
    // The canvas draws this many layout units per world unit: the snap window is one world unit.
    static constexpr float LayoutUnitsPerWorldUnit = 100.0f;
    static constexpr float SlowVelocity = 200.0f;
    static constexpr float AutoScrollSpeed = 200.0f;

    class CirculateNode : public CirculateNodeBase {
    public:
        const DRLivePlatform* DrLivePlatform = nullptr;
        Platform::ComponentRef<LiveChoosePlatformUI> form;
        void CustomSpawnNode() override;
        LivePlatformInfoCell* GetLivePlatformInfoCell() const;
        bool IsUnlock() const;
    };

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::ComponentRef<CircleScrollRect> ScrollView_CircleScrollRect;
    Platform::GameObjectRef CenterPoint_RectTransform;
    Platform::ComponentRef<ButtonWithScale> StartButton_ButtonWithScale;
    Platform::ComponentRef<DynamicCurrencyGroupHelper> dynamicCurrencyGroupHelper;
    Platform::ComponentRef<Platform::Image> CurrencyIcon_Image;
    Platform::ComponentRef<UIGray> StartButton_UIGray;

    LiveChoosePlatformUI();

    // Which power a broadcast spends: with isTry 13 (free) or 14 (paid), 0 when none is held;
    // without, takes one of them (free first) and returns 0.
    static std::int32_t TryOrReduceGameItem(bool isTry);
    // The platform an opening starts on: the last row the level has opened, else the first.
    static const DRLivePlatform* DefaultPlatform(std::int32_t playerLevel);

    bool SwitchTarget(const DRLivePlatform* row, bool isAnima);
    void ValueChange();
    void CheckTargetNodeCanStart();
    void SetButtonGray(bool isGray);
    void RefreshCurrencyIcon();
    void Click_StartButton();

    const DRLivePlatform* TargetPlatform() const;
    bool CanClickButton() const { return _canClickButton; }
    bool IsSwitching() const { return _isSwitching; }

    // Moves the list's content so that (targetX, targetY) of a node sits at the list's centre;
    // duration -1: at AutoScrollSpeed. Without animation at once.
    static Platform::Tween ScrollToTarget(CircleScrollRect& scroll, float targetX, float targetY, float duration,
                                          std::function<void()> onComplete, bool isAnima);

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    CirculateNode* FindNode(const DRLivePlatform* row) const;
    void KillContentTweens();

    bool _isSwitching = false;
    CirculateNode* _targetCirculateNode = nullptr;
    std::optional<float> _lastAnchorPositionY;
    bool _canClickButton = false;
    Platform::Tween _scrollTween;
};

}  // namespace QXGame
