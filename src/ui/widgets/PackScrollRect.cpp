/*
 * Slides a row of pages by moving the content's x: page i is in view at -(i + 1) * imgWidth, which
 * leaves x = 0 and x = -(imageCount + 1) * imgWidth for a wrapped page. Init measures and places
 * the pages, so it has to come first. After that, Update's timer or the end of a drag picks a page
 * edge, MoveContentTo tweens there, and the arrival method undoes a wrap, stores currentIndex and
 * repaints the dots. While canAuto is off the timer stays at zero, and while isScroll is on drags
 * are turned away.
 */
#include "ui/widgets/PackScrollRect.h"

#include <cmath>

#include "core/assets/PrefabObjectPoolManager.h"
#include "platform/kernel/Host.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "tables/AtlasID.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec2;

// ---- Point ----

void Point::RegisterTemplate() {
    // The dot is built in code under its asset path, so this has to run before the pool first
    // spawns one. Its image takes no raycasts, which keeps the dots from catching the pointer.
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        root.AddComponent<Platform::RectTransform>()->sizeDelta = {20.0f, 20.0f};
        root.AddComponent<Platform::Image>()->raycastTarget = false;
        root.AddComponent<Point>();
    });
}

// ---- PackScrollRect ----

float PackScrollRect::ContentX() const {
    const GameObject* c = content.Get();
    return c ? Platform::GetAnchoredPosition(*c).x : 0.0f;
}

void PackScrollRect::SetContentX(float x) {
    GameObject* c = content.Get();
    if (!c) return;
    // Straight onto the content: the wrap jumps go past the scroll view's clamping on purpose.
    Platform::SetAnchoredPosition(*c, {x, Platform::GetAnchoredPosition(*c).y});
}

void PackScrollRect::SetPageX(int32_t page, float x) {
    if (page < 0 || page >= static_cast<int32_t>(_pages.size())) return;
    if (GameObject* p = _pages[static_cast<size_t>(page)].Get())
        Platform::SetAnchoredPosition(*p, {x, Platform::GetAnchoredPosition(*p).y});
}

// With a pitch of 570, x = -1140 gives 2 - 1 = page 1. The spare places give -1 (x = 0) and, with
// three pages, 3 (x = -2280); SnapArrived reads both as a wrap.
int32_t PackScrollRect::RestingIndex() const {
    // At rest the content sits on a page edge; rounding keeps a float hair off the edge from
    // reading as the page before.
    return static_cast<int32_t>(std::lround(-ContentX() / imgWidth)) - 1;
}

void PackScrollRect::Init() {
    canAuto = true;
    isScroll = false;
    imageCount = 0;
    autoTime = AutoSeconds;
    intervalTime = 0.0f;
    _pages.clear();
    // A move left from an earlier Init would otherwise arrive in the middle of the new layout.
    _move.Kill();
    GameObject* c = content.Get();
    // The pages are counted before the first one is measured: a carousel without pages hides.
    std::vector<GameObject*> shown;
    if (c)
        for (GameObject* child : c->Children())
            if (child->ActiveSelf()) shown.push_back(child);
    if (shown.empty()) {
        gameObject()->SetActive(false);
        return;
    }
    const auto* first = shown.front()->GetComponent<Platform::RectTransform>();
    // The first page sets the pitch for all of them: a width of 500 gives 570. Without a rectangle
    // the width counts as 0 and the pitch is the gap alone, so the divisions by imgWidth still
    // have a divisor.
    imgWidth = (first ? first->Size().x : 0.0f) + PageGap;
    for (GameObject* page : shown) {
        // Shown pages take the sibling places from 0 up, in the order collected. With a pitch of
        // 570, three pages land at x = 570, 1140 and 1710.
        page->SetSiblingIndex(imageCount);
        Platform::SetAnchoredPosition(*page, {imgWidth * static_cast<float>(imageCount + 1),
                                              Platform::GetAnchoredPosition(*page).y});
        _pages.push_back(page->Ref());
        ++imageCount;
    }
    contentWidth = imgWidth * static_cast<float>(imageCount);
    // Two pitches more than the pages need, one spare at each end: 5 * 570 = 2850 for three pages.
    // A null content has already returned above, since it leaves the shown list empty.
    if (auto* rect = c->GetComponent<Platform::RectTransform>())
        rect->sizeDelta.x = imgWidth * static_cast<float>(imageCount + 2);
    SetContentX(-imgWidth);
    currentIndex = 0;
    // Comes last because the dots read imageCount and currentIndex.
    if (PointsUI* dots = pointsUI.Get()) dots->Init();
}

void PackScrollRect::Update() {
    if (imageCount <= 1) return;
    // Holding the timer at zero during a drag or an automatic move makes the next page wait the
    // full autoTime afterwards.
    if (!canAuto) {
        intervalTime = 0.0f;
        return;
    }
    const Platform::Host* host = Platform::Host::Current();
    intervalTime += host ? host->Time().deltaTime : 0.0f;
    if (intervalTime >= autoTime) AutoAdvance();
}

// Starts the one running move and names the method that finishes it. isScroll stays on until that
// method clears it, so each arrival method has to do so.
void PackScrollRect::MoveContentTo(float x, float seconds, void (PackScrollRect::*arrived)()) {
    GameObject* c = content.Get();
    if (!c) return;
    targetPosX = x;
    isScroll = true;
    _move.Kill();
    // The tween may outlast this component, so the callback goes through a reference that it
    // checks instead of a bare pointer.
    Platform::ComponentRef<PackScrollRect> self(this);
    _move = Platform::Tweens::AnchorPos(*c, {x, Platform::GetAnchoredPosition(*c).y}, seconds).OnComplete([self, arrived] {
        if (PackScrollRect* s = self.Get()) (s->*arrived)();
    });
}

void PackScrollRect::AutoAdvance() {
    canAuto = false;
    const int32_t index = static_cast<int32_t>(-ContentX() / imgWidth) - 1;
    // Forward past the last page: the first page waits after it.
    if (index == imageCount - 1) SetPageX(0, contentWidth + imgWidth);
    // Going back half a pitch before the floor picks the next edge even if x is slightly off its
    // own: from -570, (-570 - 285) / 570 = -1.5 becomes -2, so the target is -1140.
    const float x = ContentX();
    MoveContentTo(std::floor((x - imgWidth / 2.0f) / imgWidth) * imgWidth, AutoMoveSeconds, &PackScrollRect::AutoArrived);
}

void PackScrollRect::AutoArrived() {
    int32_t index = RestingIndex();
    // The first page was shown in the spare place after the last. Page and content return together
    // to their normal places, so the same picture stays in view and the jump goes unseen.
    if (index >= imageCount) {
        SetPageX(0, imgWidth);
        SetContentX(-imgWidth);
        index = 0;
    }
    currentIndex = index;
    canAuto = true;
    isScroll = false;
    ChangePoints();
}

void PackScrollRect::OnBeginDrag(GameObject& pressed) {
    if (imageCount <= 1 || isScroll) return;
    ScrollRect::OnBeginDrag(pressed);
    _dragX = 0.0f;
    startPosition = {};
    isDragging = true;
    canAuto = false;
}

void PackScrollRect::OnDrag(GameObject& pressed, Vec2 delta) {
    if (imageCount <= 1 || isScroll) return;
    ScrollRect::OnDrag(pressed, delta);
    _dragX += delta.x;
    deltaOffset = _dragX - startPosition.x;
    // A negative offset means the pointer went left, which brings the next page in.
    toRight = deltaOffset < 0.0f;
    if (isDragging) {
        if (deltaOffset > 0.0f && currentIndex == 0) {
            // x = 0 is one pitch before the first page, so the last page appears on its left.
            SetPageX(imageCount - 1, 0.0f);
        } else if (deltaOffset < 0.0f && currentIndex == imageCount - 1) {
            SetPageX(0, contentWidth + imgWidth);
        }
        isDragging = false;
    } else {
        SetPageX(0, imgWidth);
        SetPageX(imageCount - 1, contentWidth);
        isDragging = true;
    }
}

void PackScrollRect::OnEndDrag(GameObject& pressed) {
    if (imageCount <= 1 || isScroll) return;
    ScrollRect::OnEndDrag(pressed);
    intervalTime = 0.0f;
    canAuto = true;
    const float x = ContentX();
    // Rounds in the direction of the drag, however short it was. With a pitch of 570, a left drag
    // ending at -700 goes to floor(-1.23) = -2, that is -1140; a right drag ending at -400 goes to
    // 0, the spare place before the first page.
    const float edge = (toRight ? std::floor(x / imgWidth) : std::ceil(x / imgWidth)) * imgWidth;
    if (edge == x) return;
    MoveContentTo(edge, SnapSeconds, &PackScrollRect::SnapArrived);
}

void PackScrollRect::SnapArrived() {
    StopMovement();
    // Read before any jump, because the index comes from where the content stopped. A result of -1
    // means the last page was showing at x = 0, so it goes back to the end of the row and the
    // content follows it to -contentWidth.
    int32_t index = RestingIndex();
    if (index >= imageCount) {
        SetPageX(0, imgWidth);
        SetContentX(-imgWidth);
        index = 0;
    } else if (index < 0) {
        SetPageX(imageCount - 1, imgWidth * static_cast<float>(imageCount));
        SetContentX(-contentWidth);
        index = imageCount - 1;
    }
    currentIndex = index;
    isScroll = false;
    ChangePoints();
}

void PackScrollRect::ChangePoints() {
    if (PointsUI* dots = pointsUI.Get()) dots->Change();
}

// ---- PointsUI ----

void PointsUI::Init() {
    const PackScrollRect* carousel = packScroll.Get();
    const int32_t pages = carousel ? carousel->imageCount : 0;
    if (GameObject* p = points.Get()) p->SetActive(pages > 1);
    CreatePoints();
    Change();
}

void PointsUI::CreatePoints() {
    pointsImg.clear();
    GameObject* container = points.Get();
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (!container || !pools) return;
    // Dots from an earlier Init go back to the pool, inactive ones included, before one per page
    // is requested.
    for (Point* old : container->GetComponentsInChildren<Point>(true)) pools->DeSpawnAsync(old);
    const PackScrollRect* carousel = packScroll.Get();
    const int32_t pages = carousel ? carousel->imageCount : 0;
    for (int32_t i = 0; i < pages; ++i)
        pools->SpawnAsync<Point>(PointsAssetId, [this, container](Point* dot) {
            if (!dot) return;
            dot->gameObject()->SetParent(container, false);
            pointsImg.emplace_back(dot->GetComponent<Platform::Image>());
        });
}

void PointsUI::Change() {
    const PackScrollRect* carousel = packScroll.Get();
    // Without a carousel the index is -1, which matches no dot, so none is marked.
    const int32_t current = carousel ? carousel->currentIndex : -1;
    for (size_t i = 0; i < pointsImg.size(); ++i) {
        Platform::Image* dot = pointsImg[i].Get();
        if (!dot) continue;
        if (static_cast<int32_t>(i) == current) {
            ImageExtension::SetSprite(*dot, AtlasID::ShopUI, CurrentSprite);
        } else {
            dot->SetSprite(nullptr);
        }
    }
    if (GameObject* e = empty.Get()) e->SetActive(carousel && carousel->imageCount > 1);
}

}  // namespace QXGame
