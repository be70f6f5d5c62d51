#pragma once
// Text bubbles.
//   - UniversalBubble: a pooled bubble (asset ids 30003 and 30005) sized to its text: it grows
//     with the text up to maxWidth, then wraps. Show(s) pops it in and hides it after s seconds,
//     or (s of 0 or less) at the next tap anywhere on the screen.
//   - UniversalShowBubbleHelper: the pop in and out of a node, used by the bubble.
//   - RewardBubble: a fixed bubble that shows a text for 2 s; a second call while it shows is
//     ignored.
//
//   PrefabObjectPoolManager::Instance()->SpawnAsync<UniversalBubble>(30003, [&](UniversalBubble* b) {
//       if (!b) return;
//       b->SetText(tip);
//       b->Show(3.0f);
//   });
#include <cstdint>
#include <string>
#include <string_view>

#include "core/assets/QXPoolObjectBase.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIText.h"

namespace QXGame {

class UniversalShowBubbleHelper : public Platform::Component {
public:
    static constexpr float PopSeconds = 0.5f;

    // Scale 0, not shown.
    void ResetDefault();
    // Pops in; with autoHideSecond > 0 hides that long after it is in.
    void Show(float autoHideSecond);
    void Hide();
    bool IsShow() const { return _isShow; }

protected:
    void Update() override;
    void OnDestroy() override { _sequence.Kill(); }

private:
    Platform::Tween _sequence;
    bool _isShow = false;
    // The last press recorded when it was shown: that tap's click showed it and must not hide it.
    uint64_t _pressesAtShow = 0;
};

class UniversalBubble : public QXPoolObjectBase {
public:
    static constexpr int32_t AssetId = 30003;
    static constexpr int32_t WideAssetId = 30005;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UIElement/UniversalBubble.prefab";
    static constexpr std::string_view WideAssetPath = "Assets/GameAsset/Prefabs/UIElement/UniversalBubble2.prefab";

    Platform::ComponentRef<UniversalShowBubbleHelper> universalShowBubbleHelper;
    Platform::ComponentRef<Platform::Text> text;
    Platform::GameObjectRef Bg;
    float bubbleBorderX = 50.0f;
    float bubbleBorderY = 50.0f;
    float maxWidth = 400.0f;

    void SetText(const std::string& content);
    void Show(float autoHideSecond = -1.0f);

    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;
    // Hooks for bubbles built on this one; empty here.
    virtual void Spawn() {}
    virtual void Despawn() {}

    // The pooled bubbles' templates (both asset ids).
    static void RegisterTemplates();
};

class RewardBubble : public Platform::Component {
public:
    static constexpr float PopSeconds = 0.4f;
    static constexpr float HoldSeconds = 2.0f;

    Platform::GameObjectRef Bubble;
    Platform::ComponentRef<Platform::Text> text;

    void SetText(const std::string& content);
    void OnClickShowBubbleInfo(const std::string& content);
    void OnClickShowBubbleInfo();
    bool IsShowing() const { return sequence.IsActive(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Sequence sequence;
};

}  // namespace QXGame
