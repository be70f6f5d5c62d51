/*
 * Builds the motion of items, buttons and icons in two forms. Most recipes assemble tweens into a
 * Sequence and hand it to the caller, while the two homing flights are coroutines that move their
 * object frame by frame and share HomeIn for the final approach. Heights, speeds and directions
 * that vary are drawn from the current Host. Work that runs after a recipe has returned holds
 * references and looks its objects up again, because they may be gone by then.
 */
#include "ui/effects/ItemAnimation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/assets/PrefabObjectPoolManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/media/Animator.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "tables/AtlasID.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::Ease;
using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::Routine;
using Platform::Sequence;
using Platform::Vec3;
namespace Tweens = Platform::Tweens;
namespace Wait = Platform::Wait;

// ---- FakeButton ----

void FakeButton::Init(int32_t id) {
    // The sprite name is built from the id, so id 12 asks the Feature atlas for "iconfeature_12".
    // An empty icon reference leaves everything as it is.
    Platform::Image* image = icon.Get();
    if (!image) return;
    ImageExtension::SetSprite(*image, AtlasID::Feature, "iconfeature_" + std::to_string(id));
}

// The icon field is filled while the template is built; Init depends on it and does nothing
// otherwise.
void FakeButton::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        root.AddComponent<Platform::RectTransform>();
        auto* button = root.AddComponent<FakeButton>();
        button->icon = &Platform::UIBuild::Widget<Platform::Image>(root, "Icon");
    });
}

// ---- recipes ----

namespace {

// Without a Host the result is the low bound, so callers still get a value inside their range.
float Draw(float lo, float hi) {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Random().Range(lo, hi) : lo;
}

// IE_FlyToTargetTransform divides by this value, so the fallback is a real step rather than 0.
float FixedStep() {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Time().fixedDeltaTime : 1.0f / 60.0f;
}

// Without a Host this is 0, so the flights compute empty steps and stay in place.
float FrameTime() {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Time().deltaTime : 0.0f;
}

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Two points that coincide give the zero vector instead of a division by zero.
Vec3 DirectionOf(Vec3 d, float length) { return length > 1e-5f ? d * (1.0f / length) : Vec3{}; }

Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Platform::Tween Linear(Platform::Tween t) {
    t.SetEase(Ease::Linear);
    return t;
}

Vec3 Uniform(float s) { return {s, s, s}; }

// Arrival: closer than this frame's step would carry it (or already there, where the step is 0).
bool Arrives(float dist, Vec3 step) {
    // Squared lengths are compared: 0.3 away with a step of 0.5 gives 0.09 < 0.25, an arrival. The
    // first test is needed because a strict comparison of 0 with 0 fails.
    const float s = Length(step);
    return dist <= 1e-5f || dist * dist < s * s;
}

// A random unit direction (the Host's draws).
Vec3 RandomDirection() {
    // Points are drawn in a cube and kept when they fall inside the unit ball, since the cube's
    // corners would otherwise favour the diagonals. Points too near the centre are dropped before
    // the division. After 16 misses the answer is straight up, which is also the result without a
    // Host, where each draw is (-1, -1, -1).
    for (int i = 0; i < 16; ++i) {
        const Vec3 v{Draw(-1.0f, 1.0f), Draw(-1.0f, 1.0f), Draw(-1.0f, 1.0f)};
        const float l = Length(v);
        if (l > 1e-3f && l <= 1.0f) return v * (1.0f / l);
    }
    return {0.0f, 1.0f, 0.0f};
}

// `v` turned about the up axis by `degrees`.
Vec3 TurnAboutUp(Vec3 v, float degrees) {
    // A turn of 90 degrees takes (0, 0, 1) to (1, 0, 0); y is untouched.
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

}  // namespace

// The drawn height sets both duration and turn, so the spin rate is 720 degrees per second for any
// height. A height of 4 takes 1 second and turns +720 degrees; a height of 2 takes half a second
// and turns -360, because heights up to 3 spin the other way.
Sequence ItemAnimation::BurstOut(Node& node, Vec3 targetPos, Action onComplete) {
    const float p = Draw(BurstOutMinHeight, BurstOutMaxHeight);
    const float seconds = p * 0.25f;
    const float turn = p > 3.0f ? p * 180.0f : -p * 180.0f;
    const Vec3 euler = node.LocalEulerAngles();
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Jump(node, targetPos, p, 1, seconds));
    s.Join(Tweens::LocalRotateBeyond360(node, {euler.x, euler.y + turn, euler.z}, seconds));
    if (onComplete) s.OnComplete(std::move(onComplete));
    return s;
}

// The node starts at zero scale, which is why the resting scale has to be passed in. Four
// stretches of 0.1 seconds follow, each multiplied by that scale axis by axis; the last factor is
// one, so the node ends exactly on defaultScale.
Sequence ItemAnimation::DuangOut(Node& node, Vec3 defaultScale, Action onComplete) {
    node.SetLocalScale({});
    Sequence s = Tweens::NewSequence();
    for (Vec3 step : {Vec3{0.4f, 1.6f, 0.4f}, Vec3{1.4f, 0.6f, 1.4f}, Vec3{0.8f, 1.2f, 0.8f}, Vec3::One()})
        s.Append(Linear(Tweens::LocalScale(node, Mul(step, defaultScale), 0.1f)));
    if (onComplete) s.OnComplete(std::move(onComplete));
    return s;
}

// Higher throws take longer: a height of 2.5 flies for 0.5 seconds. Growth to full size runs
// alongside the jump, and the short squash follows once both are over. The node ends at scale 1
// whatever it had before.
Sequence ItemAnimation::CustomerDeliver(Node& node, Vec3 targetPos, Action onComplete) {
    const float p = Draw(CustomerDeliverMinHeight, CustomerDeliverMaxHeight);
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Jump(node, targetPos, p, 1, p / 5.0f, true).SetEase(Ease::InOutSine));
    s.Join(Tweens::LocalScale(node, 1.0f, 0.3f).SetEase(Ease::OutBack));
    s.Append(Linear(Tweens::LocalScale(node, Vec3{1.0f, 0.6f, 1.0f}, 0.05f)));
    s.Append(Linear(Tweens::LocalScale(node, 1.0f, 0.05f)));
    if (onComplete) s.OnComplete(std::move(onComplete));
    return s;
}

Sequence ItemAnimation::PlayerDeliver(Node& node, Vec3 targetPos, Action onComplete) {
    node.SetActive(true);
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(Tweens::Jump(node, targetPos, PlayerDeliverHeight, 1, 0.5f, true)));
    // The callback is a step at the end of the sequence, which leaves the completion hook unset
    // for the caller.
    if (onComplete) s.AppendCallback(std::move(onComplete));
    return s;
}

namespace {

// Homes in on the goal (plus offset) at speed v, faster by a every frame (v negative: towards
// it), rescaled every frame from the distance left and turned by `spin`. When the next step
// would carry it past the goal it snaps there, and `done` runs on the next frame. Ends quietly
// when either object goes.
Routine HomeIn(GameObjectRef node, GameObjectRef goal, Vec3 offset, float v, float a,
               std::function<Vec3(const GameObject&, float)> scale, Vec3 spin, ItemAnimation::Action done) {
    // Both references are looked up again after each wait, since either object may go between
    // frames. The difference points from the goal to the node, hence the negative speed for an
    // approach. The goal's position is read anew too, so a moving goal is followed.
    while (true) {
        GameObject* n = node.Get();
        GameObject* g = goal.Get();
        if (!n || !g) co_return;
        const Vec3 end = g->Position() + offset;
        const Vec3 d = n->Position() - end;
        const float dist = Length(d);
        n->SetLocalScale(scale(*n, dist));
        const Vec3 step = DirectionOf(d, dist) * (v * FrameTime());
        // Tested before moving, so the node cannot overshoot and swing back. At speed -10 and a
        // frame of 0.02 the step is 0.2: from 0.25 away it moves to 0.05, and the next frame snaps
        // it to the goal.
        if (Arrives(dist, step)) {
            n->SetPosition(end);
            // The node rests on the goal for one frame first. The references are not checked again
            // afterwards, so the callback must cope with either object having gone.
            co_yield Wait::NextFrame();
            if (done) done();
            co_return;
        }
        n->SetPosition(n->Position() + step);
        v += a;
        n->SetLocalEulerAngles(n->LocalEulerAngles() + spin);
        co_yield Wait::NextFrame();
    }
}

}  // namespace

Routine ItemAnimation::IE_FlyToTargetTransform(GameObjectRef node, GameObjectRef target, Vec3 offset,
                                               Action onCompleted) {
    // The approach starts at half of u and gains u over t seconds' worth of fixed steps. With u 9,
    // t 0.25 and a step of 0.02 that is 12.5 frames, so the speed starts at -4.5 and changes by
    // -0.72 per frame.
    const float u = Draw(8.0f, 10.0f);
    const float t = Draw(0.2f, 0.3f);
    const float a = -u / (t / FixedStep());
    // It shrinks over its last unit of distance.
    co_yield HomeIn(
        node, target, offset, -0.5f * u, a, [](const GameObject&, float dist) { return Uniform(std::min(dist, 1.0f)); },
        {}, std::move(onCompleted));
}

// Two phases share one speed variable: the throw runs while it is at least 0, and HomeIn takes it
// over once negative, as its approach requires. The shrink factor there multiplies the current
// scale, so it compounds, halving the size each frame from 1 unit away.
Routine ItemAnimation::IE_FacilityTreasureAutoCollect(GameObjectRef node, GameObjectRef destination,
                                                      Action onComplete) {
    GameObject* n = node.Get();
    GameObject* goal = destination.Get();
    if (!n || !goal) co_return;
    const Vec3 toward = goal->Position() - n->Position();
    // The heading towards the goal is swung up to 90 degrees to either side, then given a lift of
    // 3, so the item leaves mostly upwards.
    Vec3 throwDirection = TurnAboutUp(DirectionOf(toward, Length(toward)), Draw(-90.0f, 90.0f)) + Vec3{0.0f, 3.0f, 0.0f};
    throwDirection.y = std::max(throwDirection.y, 0.0f);
    float v = Draw(6.0f, 10.0f);
    // The deceleration is proportional to the drawn speed, so the throw lasts about 0.3 seconds of
    // fixed steps for any draw. At speed 8 and a step of 0.02 it loses about 0.53 per frame and
    // reaches zero after 15.
    const float a = -v * FixedStep() / 0.3f;
    const Vec3 spin = RandomDirection() * 4.0f;
    // Thrown out until it stops rising.
    while (v >= 0.0f) {
        n = node.Get();
        if (!n || !destination.IsAlive()) co_return;
        n->SetPosition(n->Position() + throwDirection * (v * FrameTime()));
        v += a;
        n->SetLocalEulerAngles(n->LocalEulerAngles() + spin);
        co_yield Wait::NextFrame();
    }
    // Then pulled in, ever faster (v is negative now), shrinking within its last 2 units.
    co_yield HomeIn(
        node, destination, {}, v, a,
        [](const GameObject& o, float dist) { return o.LocalScale() * std::clamp(dist * 0.5f, 0.5f, 1.0f); }, spin,
        std::move(onComplete));
}

// Both tweens loop without end and no handle is returned, so stopping them means killing the
// node's tweens. The 0.2 is a local height, not a distance: the node swings between its starting
// height and that one.
void ItemAnimation::ItemUpDownAndRotate(Node& node) {
    Tweens::LocalMoveY(node, 0.2f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, Platform::LoopType::Yoyo);
    const Vec3 e = node.LocalEulerAngles();
    Linear(Tweens::LocalRotateBeyond360(node, {e.x, 360.0f, e.z}, 4.0f)).SetLoops(-1, Platform::LoopType::Restart);
}

// shakeFrequency is the duration of one quarter of a swing. A round lasts four of those plus the
// pause: 0.05 and 1 give 1.2 seconds. Each round ends on the starting angles, so rounds do not
// drift.
Sequence ItemAnimation::ButtonShakeAnimation(Node& node, int times, float shakeFrequency, float shakeStrength,
                                             float shakeInterval) {
    const Vec3 e = node.LocalEulerAngles();
    const Vec3 left{e.x, e.y, e.z + shakeStrength};
    const Vec3 right{e.x, e.y, e.z - shakeStrength};
    Sequence s = Tweens::NewSequence();
    for (int round = 0; round < times; ++round) {
        for (Vec3 to : {left, e, right, e}) s.Append(Linear(Tweens::LocalRotateBeyond360(node, to, shakeFrequency)));
        s.AppendInterval(shakeInterval);
    }
    return s;
}

// Running tweens are killed first so they do not fight over the scale. The scale found at that
// moment is the one returned to; shakeInterval is the time for each half.
Sequence ItemAnimation::ButtonScaleAnimation(Node& node, float zoomStrength, float shakeInterval) {
    Tweens::Kill(node.Ref());
    const Vec3 now = node.LocalScale();
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(Tweens::LocalScale(node, now + Uniform(zoomStrength), shakeInterval)));
    s.Append(Linear(Tweens::LocalScale(node, now, shakeInterval)));
    return s;
}

// Loops until the node's tweens are killed; a further call replaces the running loop instead of
// adding a second.
void ItemAnimation::ButtonScaleAnimationLoop(Node& node, float zoomStrength, float shakeInterval) {
    Tweens::Kill(node.Ref());
    Linear(Tweens::LocalScale(node, node.LocalScale() + Uniform(zoomStrength), shakeInterval))
        .SetLoops(-1, Platform::LoopType::Yoyo);
}

// An icon joins the returned sequence if its spawn callback runs before SpawnAsync returns. With
// no pool manager the sequence comes back empty.
Sequence ItemAnimation::OnPlayFakeButtonEff(const std::vector<int32_t>& featureIds, Node& parent, Platform::Vec2 endPos,
                                            const std::vector<Vec3>& spawnPoints, Platform::Animator* animator,
                                            int32_t triggerId) {
    Sequence all = Tweens::NewSequence();
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (!pools) return all;
    if (featureIds.size() > spawnPoints.size())
        Platform::EngineLog::Error("ItemAnimation: " + std::to_string(featureIds.size()) + " feature icons but " +
                                   std::to_string(spawnPoints.size()) + " spawn points; the icons without one stay out");
    const size_t count = std::min(featureIds.size(), spawnPoints.size());
    Platform::ComponentRef<Platform::Animator> controller(animator);
    const GameObjectRef parentRef = parent.Ref();
    for (size_t k = 0; k < count; ++k) {
        // One flag per icon, held by shared pointer because the callback can outlive this call. It
        // is set when the icon is built or when the spawn call returns, whichever comes first.
        auto built = std::make_shared<bool>(false);
        const int32_t id = featureIds[k];
        const Vec3 from{spawnPoints[k].x, spawnPoints[k].y, 0.0f};
        const Vec3 to{endPos.x, endPos.y, 0.0f};
        pools->SpawnAsync<FakeButton>(FakeButton::AssetId, [all, built, id, k, from, to, parentRef, controller, triggerId](FakeButton* icon) mutable {
            if (!icon) return;
            PrefabObjectPoolManager* manager = PrefabObjectPoolManager::Instance();
            // Arrived after the sequence was handed out: nothing would fly it.
            GameObject* under = parentRef.Get();
            if (*built || !under) {
                if (manager) manager->DeSpawnAsync(icon);
                return;
            }
            *built = true;
            GameObject& node = *icon->gameObject();
            node.SetParent(under, false);
            // A pooled icon can still carry the 0.6 scale its last flight ended with, so scale and
            // angles are reset.
            node.SetLocalScale({});
            node.SetLocalEulerAngles({});
            icon->Init(id);
            node.SetActive(false);
            const GameObjectRef ref = node.Ref();
            const Platform::ComponentRef<FakeButton> iconRef(icon);
            Sequence one = Tweens::NewSequence();
            one.AppendCallback([ref, from] {
                if (GameObject* o = ref.Get()) o->SetPosition(from);
            });
            // The stagger: icon 3 waits 0.3 seconds, grows for 0.3, holds for 0.2 and flies for
            // 0.4, landing at 1.2 seconds.
            one.AppendInterval(0.1f * static_cast<float>(k));
            one.AppendCallback([ref] {
                if (GameObject* o = ref.Get()) o->SetActive(true);
            });
            one.Append(Tweens::LocalScale(node, 1.5f, 0.3f).SetEase(Ease::OutBack));
            one.AppendInterval(0.2f);
            one.Append(Tweens::Move(node, to, 0.4f).SetEase(Ease::InSine));
            one.Join(Tweens::LocalScale(node, 0.6f, 0.4f).SetEase(Ease::InSine));
            // Each landing fires the trigger, if the animator still exists, and returns the icon
            // to the pool.
            one.AppendCallback([controller, triggerId, iconRef] {
                if (Platform::Animator* a = controller.Get()) a->SetTrigger(triggerId);
                PrefabObjectPoolManager* m = PrefabObjectPoolManager::Instance();
                if (FakeButton* b = iconRef.Get(); b && m) m->DeSpawnAsync(b);
            });
            // Inserted at time 0 so the icons overlap; their own delays space them out.
            all.Insert(0.0f, one);
        });
        // Whatever arrives later is given back by the check above.
        *built = true;
    }
    return all;
}

// The x scale stands for all three axes. The three scalings take 10, 40 and 50 percent of
// duration, and waitDuration comes on top while the node is at its peak. With duration 1 and a
// wait of 0.5 the whole lasts 1.5 seconds.
Sequence ItemAnimation::OnTriggerButtonScale(Node& node, float scaleRate, float duration, Action biggestAction,
                                             float waitDuration) {
    const float s = node.LocalScale().x;
    Tweens::Kill(node.Ref());
    Sequence seq = Tweens::NewSequence();
    seq.Append(Linear(Tweens::LocalScale(node, 0.8f * s, 0.1f * duration)));
    seq.Append(Linear(Tweens::LocalScale(node, scaleRate * s, 0.4f * duration)));
    if (biggestAction) seq.AppendCallback(std::move(biggestAction));
    seq.AppendInterval(waitDuration);
    seq.Append(Linear(Tweens::LocalScale(node, s, 0.5f * duration)));
    return seq;
}

Sequence ItemAnimation::UIMainFormBubbleAnimation(Node& bubble, float scaleSize, Sequence callerSequence,
                                                  float duration) {
    bubble.SetActive(true);
    bubble.SetLocalScale({});
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalScale(bubble, scaleSize, 0.5f));
    // The caller's sequence is nested, so the bubble stays up until it has finished and duration
    // has passed. An inactive handle is left out.
    if (callerSequence.IsActive()) s.Append(callerSequence);
    s.AppendInterval(duration);
    s.Append(Tweens::LocalScale(bubble, 0.0f, 0.5f));
    // The completion step holds a reference because the bubble may be gone by the time it runs.
    const GameObjectRef ref = bubble.Ref();
    s.OnComplete([ref] {
        if (GameObject* o = ref.Get()) o->SetActive(false);
    });
    return s;
}

// The target is the current height plus floatStrength, so the node swings between those two
// heights, one second each way, until the sequence is stopped.
Sequence ItemAnimation::FloatAnimation(Node& node, float floatStrength) {
    const float y0 = node.LocalPosition().y;
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(Tweens::LocalMoveY(node, y0 + floatStrength, 1.0f)));
    s.SetEase(Ease::Linear).SetLoops(-1, Platform::LoopType::Yoyo);
    return s;
}

// Shrinking is joined to the move, so both end together after 1.1 seconds, the opening pause
// included. The target's z is replaced by 0.
Sequence ItemAnimation::UIFlyAnimation(Node& node, Vec3 beginPos, Vec3 endPos) {
    (void)beginPos;  // the flight starts wherever the node is
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.1f);
    s.Append(Tweens::Move(node, {endPos.x, endPos.y, 0.0f}, 1.0f).SetEase(Ease::InSine));
    s.Join(Tweens::LocalScale(node, 0.6f, 1.0f).SetEase(Ease::InSine));
    return s;
}

}  // namespace QXGame
