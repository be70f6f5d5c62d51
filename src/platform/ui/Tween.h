#pragma once
// The tween library: values that change over time, alone or on a timeline (Sequence), driven
// in the Host's Tweens phase.
//
//   Tween t = Tweens::LocalScale(icon, 1.2f, 0.15f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::LocalScale(panel, 1.0f, 0.2f)).AppendInterval(2.0f).AppendCallback(close);
//
// Rules:
// - A tween starts by itself (unless auto-play is off) and first moves in the next Tweens
//   phase, by that frame's time: scaled game time, or real frame time with SetUpdate(true).
//   Its start value is read when it starts moving (after its delay), not when it is made, so
//   tweens chained on one property follow each other.
// - Callbacks: OnStart once (after the delay), OnUpdate at every move, OnStepComplete at the
//   end of every loop, OnComplete at the end, OnKill when it goes (killed, finished with
//   auto-kill, or its target destroyed).
// - Timelines run in time order: whatever a frame (or a Complete) jumps over fires in the order
//   of its times, and at one time in the order it was added, so a sequence completed at once
//   makes the same calls in the same order as one played frame by frame. Within a frame a tween
//   on a timeline moves at its own times (start, loop ends, end; a nested timeline also at its
//   own items' times) and at the frame's last stop, not at every time of its siblings: a
//   callback at a sibling's time sees it where it last stopped. A tween with an OnUpdate (or a
//   timeline holding one) moves at every stop, as does an eased timeline inside another.
// - A tween inside a sequence belongs to it: it cannot be played, killed or completed alone,
//   and its delay counts on the timeline. Infinite loops are for top-level tweens only (a
//   nested tween asking for them gets one loop and a warning).
// - A tween with a target (node tweens set theirs) is killed, without further calls besides
//   OnKill, when the target is destroyed. Tweens::Kill(target) and Tweens::KillById(id) end
//   tweens by their target or id, Tweens::KillUnder(root) those moving anything in a subtree.
// - With Tweens::SetInstantComplete(true) every finite tween completes, callbacks in order, in
//   the first Tweens phase it is due to move in; tweens made by those callbacks complete in the
//   same phase. Headless scripts and tests use it to skip animations.
// - A callback that throws is logged ("Uncaught exception in tween callback: ...") and the tween
//   goes on.
// Handles are cheap copies that share the tween; a handle of a tween that has gone reports it
// (IsActive false) and ignores every call. A default handle is empty (IsValid false).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/TweenEase.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class Host;

enum class LoopType : int32_t {
    Restart = 0,      // every loop plays from the start
    Yoyo = 1,         // odd loops play backwards
    Incremental = 2,  // every loop goes on from where the last one ended (values only)
};

namespace TweenDetail {
struct Node;
}

// What tweens and sequences share. The setters live in TweenOptions (chainable per type).
class TweenHandleBase {
public:
    bool IsValid() const { return _node != nullptr; }
    // Valid and not killed (finished tweens with auto-kill are killed).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsNested() const;
    // Seconds; with loops, all loops (infinity for infinite loops). The delay is not included.
    float Duration(bool includeLoops = true) const;
    // Seconds played after the delay; without loops, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    const std::string& Id() const;
    GameObjectRef Target() const;

    // Top-level tweens only. Play resumes a paused tween; Restart plays from the very start
    // (delay included) a tween that has not been killed.
    void Play();
    void Pause();
    void Restart();
    // Killed where it is (OnKill); with `complete`, completed first (callbacks included).
    void Kill(bool complete = false);
    // Jumps to the end: with callbacks, every call it would have made on the way, in order;
    // without, only the values move (OnKill still runs when it is then killed). Infinite loops
    // cannot be completed.
    void Complete(bool withCallbacks = true);

    const std::shared_ptr<TweenDetail::Node>& Core() const { return _node; }

protected:
    TweenHandleBase() = default;
    explicit TweenHandleBase(std::shared_ptr<TweenDetail::Node> node) : _node(std::move(node)) {}

    void DoSetEase(Ease ease, float overshoot, float period);
    void DoSetLoops(int loops, LoopType type);
    void DoSetDelay(float seconds);
    void DoSetUpdate(bool unscaled);
    void DoSetId(std::string id);
    void DoSetTarget(GameObjectRef target);
    void DoSetAutoKill(bool autoKill);
    void DoSetRelative(bool relative);
    enum class Hook { Start, Update, StepComplete, Complete, Kill };
    void DoSetHook(Hook hook, std::function<void()> callback);

    std::shared_ptr<TweenDetail::Node> _node;
};

template <class Self>
class TweenOptions : public TweenHandleBase {
public:
    Self& SetEase(Ease ease, float overshoot = kDefaultEaseOvershoot, float period = 0.0f) {
        DoSetEase(ease, overshoot, period);
        return self();
    }
    // -1: without end. Timing settings are fixed once the tween has started or is nested.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return self();
    }
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return self();
    }
    // True: real frame time, unaffected by the time scale.
    Self& SetUpdate(bool unscaledTime) {
        DoSetUpdate(unscaledTime);
        return self();
    }
    Self& SetId(std::string id) {
        DoSetId(std::move(id));
        return self();
    }
    Self& SetTarget(GameObjectRef target) {
        DoSetTarget(target);
        return self();
    }
    // False: a finished tween stays (paused at its end) until killed, and can be restarted.
    Self& SetAutoKill(bool autoKill) {
        DoSetAutoKill(autoKill);
        return self();
    }
    // Value tweens: the end value is added to the start value.
    Self& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return self();
    }
    Self& OnStart(std::function<void()> callback) { return Hooked(Hook::Start, std::move(callback)); }
    Self& OnUpdate(std::function<void()> callback) { return Hooked(Hook::Update, std::move(callback)); }
    Self& OnStepComplete(std::function<void()> callback) { return Hooked(Hook::StepComplete, std::move(callback)); }
    Self& OnComplete(std::function<void()> callback) { return Hooked(Hook::Complete, std::move(callback)); }
    Self& OnKill(std::function<void()> callback) { return Hooked(Hook::Kill, std::move(callback)); }

protected:
    using TweenHandleBase::TweenHandleBase;

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& Hooked(Hook hook, std::function<void()> callback) {
        DoSetHook(hook, std::move(callback));
        return self();
    }
};

class Sequence;

class Tween : public TweenOptions<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenDetail::Node> node) : TweenOptions(std::move(node)) {}
    Tween(const Sequence& sequence);  // NOLINT: a sequence is a tween (nests in other sequences)
};

class Sequence : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenDetail::Node> node);

    // Adding is refused (error line) once the sequence has started or is nested, and for a
    // tween that has started, is nested already, was killed, or would contain itself.
    Sequence& Append(const Tween& tween);
    // At the time of the last thing appended, joined or inserted.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    // Moves everything later by the tween's length and puts it first.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
};

// Runs the tweens of one Host (see Tweens:: for the usual entry points).
class TweenManager {
public:
    explicit TweenManager(Host& host);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current Host's manager, made on first use; nullptr without a Host.
    static TweenManager* Current();

    // Settings for tweens made from now on.
    Ease defaultEase = Ease::OutQuad;
    bool autoPlay = true;
    bool instantComplete = false;

    // Top-level tweens not killed.
    int ActiveCount() const;
    std::vector<Tween> ActiveTweens() const;

    // Internal: a new top-level tween.
    void Add(std::shared_ptr<TweenDetail::Node> node);
    void Remove(const TweenDetail::Node* node);

private:
    void Update();
    void StepOne(const std::shared_ptr<TweenDetail::Node>& node, bool advance);

    Host& _host;
    std::vector<std::shared_ptr<TweenDetail::Node>> _active;
    std::vector<std::shared_ptr<TweenDetail::Node>> _addedDuringUpdate;
    bool _updating = false;
};

namespace Tweens {

// A value tween between the value `getter` gives at start and `end`, written through `setter`.
// T: float, int32_t, int64_t (rounded to the nearest, ties to even), Vec2, Vec3, Color.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<int32_t()> getter, std::function<void(int32_t)> setter, int32_t end, float duration);
Tween To(std::function<int64_t()> getter, std::function<void(int64_t)> setter, int64_t end, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
// From a given start value instead of a read one.
Tween FromTo(std::function<void(float)> setter, float start, float end, float duration);
Tween FromTo(std::function<void(int32_t)> setter, int32_t start, int32_t end, float duration);
Tween FromTo(std::function<void(int64_t)> setter, int64_t start, int64_t end, float duration);
Tween FromTo(std::function<void(Vec2)> setter, Vec2 start, Vec2 end, float duration);
Tween FromTo(std::function<void(Vec3)> setter, Vec3 start, Vec3 end, float duration);
Tween FromTo(std::function<void(Color)> setter, Color start, Color end, float duration);
// Euler angles, each axis turning the short way round (ending exactly on `end`).
Tween RotateTo(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
// Nothing but time (a timer on the timeline); callbacks as any tween.
Tween Interval(float duration);

Sequence NewSequence();

// Top-level tweens whose target is `target` / whose id is `id`; the number killed.
int Kill(const GameObjectRef& target, bool complete = false);
// Top-level tweens and sequences that move `root` or an object under it (a sequence counts when
// any tween on its timeline does): what a closing form stops; the number killed.
int KillUnder(const GameObject& root, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
int Complete(const GameObjectRef& target, bool withCallbacks = true);
bool IsTweening(const GameObjectRef& target);
bool IsTweeningId(std::string_view id);

// Settings of the current Host's manager.
void SetInstantComplete(bool on);
bool InstantComplete();
void SetDefaultEase(Ease ease);
void SetAutoPlay(bool on);
int ActiveCount();

}  // namespace Tweens

}  // namespace QXGame::Platform
