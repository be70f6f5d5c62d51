/*
 * Ready-made tweens for scene objects and UI components. Each function wraps a property in a
 * getter and a setter, hands them to To or RotateTo and sets the owning object as the target. Both
 * closures hold a handle and look the object up at every call, so neither keeps a raw pointer
 * between frames. PunchScale and Jump instead tween a progress from 0 to 1 and work out the value
 * from a start that their getter stores for their setter.
 */
#include "platform/ui/TweenShortcuts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

#include "platform/ui/Graphic.h"
#include "platform/kernel/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICanvas.h"

namespace QXGame::Platform::Tweens {

namespace {

// Writes through the handle, so a tween outliving its object does nothing. The write is a
// captureless lambda held by type, so the setter is as small as the handle and the function
// keeps it in place (a tween's every move then reads no separate block).
template <class T, class Write>
struct NodeWrite {
    GameObjectRef ref;
    // Without the attribute even an empty member takes at least a byte, and padding could make
    // that more.
    [[no_unique_address]] Write write;
    void operator()(T v) const {
        if (GameObject* o = ref.Get()) write(*o, v);
    }
};

// T has to be spelled out, as in NodeSetter<Vec3>, because no argument names it; Write is deduced
// from the lambda.
template <class T, class Write>
std::function<void(T)> NodeSetter(GameObjectRef ref, Write write) {
    static_assert(std::is_empty_v<Write>, "the write captures nothing: the node comes through the handle");
    return NodeWrite<T, Write>{ref, write};
}

// Handles share their tween, so setting the target on this copy sets it for the tween itself. The
// target is what lets Tweens::Kill find the tween and what ends it when the object is destroyed.
Tween Targeted(Tween t, GameObjectRef target) {
    t.SetTarget(target);
    return t;
}

}  // namespace

Tween LocalScale(GameObject& node, Vec3 to, float duration) {
    const GameObjectRef ref = node.Ref();
    // The zero vector only stands in for a missing object; the setter then writes nothing, so it
    // never reaches a node.
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->LocalScale() : Vec3{}; },
                       NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalScale(v); }), to, duration),
                    ref);
}

// All three axes end on the same value, so a node scaled (1, 2, 1) and tweened to 1.2 ends at
// (1.2, 1.2, 1.2) and loses its proportions.
Tween LocalScale(GameObject& node, float uniform, float duration) {
    return LocalScale(node, Vec3{uniform, uniform, uniform}, duration);
}

// Swings the scale around its start and fades the swing out. vibrato counts half-waves: the odd
// ones go towards punch, the even ones the other way, reduced by elasticity. With punch 0.2,
// vibrato 4 and elasticity 0.5, p = 0.125 adds 0.2 * 0.875 = 0.175, and p = 0.375 takes off 0.2 *
// 0.5 * 0.625 = 0.0625.
Tween PunchScale(GameObject& node, Vec3 punch, float duration, int vibrato, float elasticity) {
    const GameObjectRef ref = node.Ref();
    // Shared because the getter and the setter are separate closures; a copy in each would hide
    // the getter's reading from the setter.
    auto start = std::make_shared<Vec3>(node.LocalScale());
    // Zero half-waves would leave the sine at 0 and the node still.
    const float swings = static_cast<float>(std::max(vibrato, 1));
    const float back = std::clamp(elasticity, 0.0f, 1.0f);
    Tween t = To(
        [ref, start]() {
            // Replaces the scale read at creation, so a punch that follows another scale tween
            // swings around the scale that one left.
            if (GameObject* o = ref.Get()) *start = o->LocalScale();
            return 0.0f;
        },
        [ref, start, punch, swings, back](float p) {
            GameObject* o = ref.Get();
            if (!o) return;
            float wave = std::sin(p * swings * 3.14159265f);
            if (wave < 0.0f) wave *= back;
            // Zero from p = 1 on, so the last move writes exactly the start scale, and a p beyond
            // 1 cannot turn the fading factor negative.
            const float k = p >= 1.0f ? 0.0f : wave * (1.0f - p);
            o->SetLocalScale(Vec3{start->x + punch.x * k, start->y + punch.y * k, start->z + punch.z * k});
        },
        1.0f, duration);
    // The manager's default ease would bunch the swings together. A SetEase by the caller comes
    // later and still wins.
    t.SetEase(Ease::Linear);
    return Targeted(t, ref);
}

Tween LocalMove(GameObject& node, Vec3 to, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->LocalPosition() : Vec3{}; },
                       NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalPosition(v); }), to, duration),
                    ref);
}

Tween LocalMoveY(GameObject& node, float to, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->LocalPosition().y : 0.0f; },
                       NodeSetter<float>(ref,
                                         [](GameObject& o, float y) {
                                             // Reads the position afresh at every move and changes
                                             // only y, so x and z can be moved by something else
                                             // meanwhile.
                                             Vec3 p = o.LocalPosition();
                                             p.y = y;
                                             o.SetLocalPosition(p);
                                         }),
                       to, duration),
                    ref);
}

// Getter and setter both use Position, where LocalMove uses LocalPosition. The pair must stay in
// one space, or the first move would jump.
Tween Move(GameObject& node, Vec3 to, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->Position() : Vec3{}; },
                       NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetPosition(v); }), to, duration),
                    ref);
}

// Moves along the straight line to the end and adds one parabola per jump to y. No ease is set
// here, so the one on the tween shapes the travel and the hops together.
Tween Jump(GameObject& node, Vec3 to, float height, int jumps, float duration, bool local) {
    const GameObjectRef ref = node.Ref();
    // With zero jumps the phase would stay at 0 and there would be no lift, so at least one is
    // made.
    const int n = std::max(jumps, 1);
    // The start is read when the tween starts moving, as every node tween does.
    auto start = std::make_shared<Vec3>();
    auto read = [ref, local, start]() {
        // Must use the same space as the write below, since that one measures the path from this
        // value.
        if (const GameObject* o = ref.Get()) *start = local ? o->LocalPosition() : o->Position();
        return 0.0f;
    };
    auto write = [ref, local, start, to, height, n](float t) {
        GameObject* o = ref.Get();
        if (!o) return;
        // Position within the current hop. With 2 jumps and height 10, t = 0.25 gives phase 0.5
        // and a lift of 10 * 4 * 0.25 = 10, the top; t = 0.5 gives phase 0, back on the line.
        const float phase = t >= 1.0f ? 0.0f : std::fmod(t * static_cast<float>(n), 1.0f);
        Vec3 p = *start + (to - *start) * t;
        p.y += height * 4.0f * phase * (1.0f - phase);
        if (local) {
            o->SetLocalPosition(p);
        } else {
            o->SetPosition(p);
        }
    };
    return Targeted(To(std::move(read), std::move(write), 1.0f, duration), ref);
}

Tween AnchorPos(GameObject& node, Vec2 to, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? GetAnchoredPosition(*ref.Get()) : Vec2{}; },
                       NodeSetter<Vec2>(ref, [](GameObject& o, Vec2 v) { SetAnchoredPosition(o, v); }), to, duration),
                    ref);
}

Tween AnchorPosY(GameObject& node, float to, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? GetAnchoredPosition(*ref.Get()).y : 0.0f; },
                       NodeSetter<float>(ref,
                                         [](GameObject& o, float y) {
                                             // As in LocalMoveY, the other axis is read again at
                                             // each move and kept.
                                             Vec2 p = GetAnchoredPosition(o);
                                             p.y = y;
                                             SetAnchoredPosition(o, p);
                                         }),
                       to, duration),
                    ref);
}

// RotateTo takes the short way on each axis: from 350 to 10 degrees it turns 20 forwards.
Tween LocalRotate(GameObject& node, Vec3 euler, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(RotateTo([ref]() { return ref.Get() ? ref.Get()->LocalEulerAngles() : Vec3{}; },
                             NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalEulerAngles(v); }), euler,
                             duration),
                    ref);
}

// Plain To treats the angles as ordinary numbers, so 0 to 720 makes two full turns, and 350 to 10
// goes back through 340 degrees.
Tween LocalRotateBeyond360(GameObject& node, Vec3 euler, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->LocalEulerAngles() : Vec3{}; },
                       NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalEulerAngles(v); }), euler, duration),
                    ref);
}

// The handle is to the component, so the writes also stop if the group goes while its object
// stays. The target is still the object, which is what Tweens::Kill takes.
Tween Fade(CanvasGroup& group, float alpha, float duration) {
    const ComponentRef<CanvasGroup> ref(&group);
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->alpha : 0.0f; },
                       [ref](float a) {
                           if (CanvasGroup* g = ref.Get()) g->alpha = a;
                       },
                       alpha, duration),
                    ref.Object());
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
    const ComponentRef<Graphic> ref(&graphic);
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->Alpha() : 0.0f; },
                       [ref](float a) {
                           if (Graphic* g = ref.Get()) g->SetAlpha(a);
                       },
                       alpha, duration),
                    ref.Object());
}

Tween Fade(GameObject& node, float alpha, float duration) {
    // The group comes first: on a node with both, only the group's alpha moves and the graphic
    // keeps its own.
    if (auto* group = node.GetComponent<CanvasGroup>()) return Fade(*group, alpha, duration);
    if (auto* graphic = node.GetComponent<Graphic>()) return Fade(*graphic, alpha, duration);
    EngineLog::Error("Tween: '" + node.Path() + "' has neither a canvas group nor a graphic to fade");
    // An empty handle, for which IsValid is false; no tween was made, so no callback will ever
    // run.
    return {};
}

Tween ColorTo(Graphic& graphic, Color to, float duration) {
    const ComponentRef<Graphic> ref(&graphic);
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->GetColor() : Color{}; },
                       [ref](Color c) {
                           if (Graphic* g = ref.Get()) g->SetColor(c);
                       },
                       to, duration),
                    ref.Object());
}

}  // namespace QXGame::Platform::Tweens
