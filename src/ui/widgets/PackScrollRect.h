#pragma once
// A paged carousel of pictures (PackScrollRect) with its page dots (PointsUI, one pooled Point
// per page). The pages are the shown children of the scroll content, laid a page pitch apart
// with one spare pitch at each end, so that the first or last page can be moved round to wrap.
// It advances by itself every 5 s (always forward: after the last page the first comes again
// from the right), and a drag snaps to the next page edge in the drag's direction.
//
//   carousel->pointsUI = dots;   // optional
//   carousel->Init();            // after the pages are in the content
//
// With one page it neither advances nor takes drags; with none it hides itself.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/assets/QXPoolObjectBase.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

namespace Platform {
class Image;
}

class PointsUI;

// A page dot.
class Point : public QXPoolObjectBase {
public:
    static constexpr int32_t AssetId = 10563;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UIElement/Point.prefab";
    static void RegisterTemplate();
};

class PackScrollRect : public Platform::ScrollRect {
public:
    // Seconds between moves by itself, and the extra pitch between pages.
    static constexpr float AutoSeconds = 5.0f;
    static constexpr float PageGap = 70.0f;
    static constexpr float AutoMoveSeconds = 0.5f;
    static constexpr float SnapSeconds = 0.3f;

    int32_t imageCount = 0;
    int32_t currentIndex = 0;
    float deltaOffset = 0.0f;
    float autoTime = AutoSeconds;
    float intervalTime = 0.0f;
    float imgWidth = 0.0f;
    float contentWidth = 0.0f;
    float targetPosX = 0.0f;
    // The last drag went left (towards the next page).
    bool toRight = false;
    bool isDragging = false;
    bool canAuto = false;
    // A snap is running (drags wait for it).
    bool isScroll = false;
    Platform::ComponentRef<PointsUI> pointsUI;
    Platform::Vec2 startPosition{};

    int32_t m_imageCount() const { return imageCount; }
    void m_imageCount(int32_t v) { imageCount = v; }
    int32_t m_currentIndex() const { return currentIndex; }
    void m_currentIndex(int32_t v) { currentIndex = v; }

    void Init();
    // The pages in order (after Init).
    const std::vector<Platform::GameObjectRef>& Pages() const { return _pages; }

    void OnBeginDrag(Platform::GameObject& pressed) override;
    void OnDrag(Platform::GameObject& pressed, Platform::Vec2 delta) override;
    void OnEndDrag(Platform::GameObject& pressed) override;

protected:
    void Update() override;

private:
    float ContentX() const;
    void SetContentX(float x);
    void SetPageX(int32_t page, float x);
    // The page a content resting on a page edge shows (0-based; -1 before the first).
    int32_t RestingIndex() const;
    void AutoAdvance();
    void MoveContentTo(float x, float seconds, void (PackScrollRect::*arrived)());
    void AutoArrived();
    void SnapArrived();
    void ChangePoints();
    // The pointer x of the running drag, measured from where it began.
    float _dragX = 0.0f;
    std::vector<Platform::GameObjectRef> _pages;
    Platform::Tween _move;
};

class PointsUI : public Platform::Component {
public:
    static constexpr std::string_view CurrentSprite = "point_white";

    Platform::ComponentRef<PackScrollRect> packScroll;
    Platform::GameObjectRef points;
    // Shown only with more than one page.
    Platform::GameObjectRef empty;
    std::vector<Platform::ComponentRef<Platform::Image>> pointsImg;
    int32_t PointsAssetId = Point::AssetId;

    void Init();
    void CreatePoints();
    void Change();
};

}  // namespace QXGame
