#include "platform/ui/TweenShortcuts.h"

#include "platform/ui/Graphic.h"
#include "platform/kernel/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICanvas.h"

namespace QXGame::Platform::Tweens {

namespace {

// Writes through the handle, so a tween outliving its object does nothing.
template <class T>
std::function<void(T)> NodeSetter(GameObjectRef ref, void (*set)(GameObject&, T)) {
    return [ref, set](T v) {
        if (GameObject* o = ref.Get()) set(*o, v);
    };
}

Tween Targeted(Tween t, GameObjectRef target) {
    t.SetTarget(target);
    return t;
}

}  // namespace

Tween LocalScale(GameObject& node, Vec3 to, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->LocalScale() : Vec3{}; },
                       NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalScale(v); }), to, duration),
                    ref);
}

Tween LocalScale(GameObject& node, float uniform, float duration) {
    return LocalScale(node, Vec3{uniform, uniform, uniform}, duration);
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
                                             Vec3 p = o.LocalPosition();
                                             p.y = y;
                                             o.SetLocalPosition(p);
                                         }),
                       to, duration),
                    ref);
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
                                             Vec2 p = GetAnchoredPosition(o);
                                             p.y = y;
                                             SetAnchoredPosition(o, p);
                                         }),
                       to, duration),
                    ref);
}

Tween LocalRotate(GameObject& node, Vec3 euler, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(RotateTo([ref]() { return ref.Get() ? ref.Get()->LocalEulerAngles() : Vec3{}; },
                             NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalEulerAngles(v); }), euler,
                             duration),
                    ref);
}

Tween LocalRotateBeyond360(GameObject& node, Vec3 euler, float duration) {
    const GameObjectRef ref = node.Ref();
    return Targeted(To([ref]() { return ref.Get() ? ref.Get()->LocalEulerAngles() : Vec3{}; },
                       NodeSetter<Vec3>(ref, [](GameObject& o, Vec3 v) { o.SetLocalEulerAngles(v); }), euler, duration),
                    ref);
}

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
    if (auto* group = node.GetComponent<CanvasGroup>()) return Fade(*group, alpha, duration);
    if (auto* graphic = node.GetComponent<Graphic>()) return Fade(*graphic, alpha, duration);
    EngineLog::Error("Tween: '" + node.Path() + "' has neither a canvas group nor a graphic to fade");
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
