/*
 * Plays the game's UI from code: it describes forms and widgets as plain data, sends input to them
 * and advances the host frame by frame. An input call first resolves a form id and a target to a
 * node, then lets the input routing accept or refuse the action, and reports a refusal with its
 * reason. Clicks, toggles, slides and typed text run no frame of their own, so the caller steps or
 * waits to see later effects; drags, the back key and pauses do run frames. The waiting calls
 * share a limit on their length and a stop check between frames.
 */
#include "ui/UiDriver.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/net/HttpClient.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/scene/SceneComponent.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/DataRows.h"
#include "core/data/DataTableAccess.h"
#include "ui/UGuiForm.h"
#include "ui/ProgressLiner.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/RewardFly.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/widgets/RedPoint.h"
#include "ui/widgets/UniversalTimeCountdown.h"

namespace QXGame {

using Platform::GameObject;

namespace {

std::vector<Platform::UIGroup*> GroupsBottomFirst(Platform::UIComponent& ui) {
    std::vector<Platform::UIGroup*> groups = ui.GetAllUIGroups();
    // The sort is stable, so groups of equal depth keep the component's order. Listing reads the
    // result forwards and the form search reads it backwards, which makes both agree on what lies
    // on top.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Platform::UIGroup* a, const Platform::UIGroup* b) { return a->Depth() < b->Depth(); });
    return groups;
}

OpenFormInfo InfoOf(const Platform::UIForm& form) {
    OpenFormInfo info;
    info.group = form.GetUIGroup() ? form.GetUIGroup()->Name() : std::string();
    info.serialId = form.SerialId();
    // The framework's form is asked for its asset name, and the form id is derived from that. The
    // other fields here assume a form that exists; a form still loading is described in Forms
    // instead.
    info.formId = UGuiForm::ParseFormId(form.UIFormAssetName());
    info.name = UIFormTypeText(info.formId);
    const auto* logic = form.LogicAs<UGuiForm>();
    info.animationFinished = logic ? logic->UIAnimationFinish() : true;
    const auto* raycaster = form.gameObject() ? form.gameObject()->GetComponent<Platform::GraphicRaycaster>() : nullptr;
    // Closing is inferred from two signs: the animation is finished, yet the raycaster is switched
    // off. While the animation still runs, a disabled raycaster does not count, and a form without
    // a raycaster is not reported as closing.
    info.closing = info.animationFinished && raycaster && !raycaster->Enabled();
    // HasInstance comes before Instance, so a description asks for the manager only when there is
    // one.
    if (info.formId == static_cast<int32_t>(UIFormType::UIFloatForm) && RewardFlyManager::HasInstance())
        info.flyingIcons = static_cast<int32_t>(RewardFlyManager::Instance().FlyingElements().size());
    return info;
}

// The tag a node is bound under in its form, or empty.
std::string TagOf(const UGuiForm* form, const GameObject& node) {
    if (!form) return {};
    // The form's own config is searched first and the binding list second, and the first match
    // wins. A node bound under several tags is therefore reported with one of them.
    if (const UIConfigMono* config = form->Config())
        for (const auto& [tag, binding] : config->Bindings())
            if (binding.obj.Get() == &node) return tag;
    if (const auto* list = form->gameObject()->GetComponent<Platform::UIBindingList>())
        for (const auto& b : list->Bindings())
            if (b.object.Get() == &node) return b.tag;
    return {};
}

std::string RelativePath(const GameObject& root, const GameObject& node) {
    std::string path;
    // Climbs from the node to the root and puts each name in front. For a node Ok under Panel
    // under the root, the path grows from "Ok" to "Panel/Ok"; the root's own name is left out.
    for (const GameObject* o = &node; o && o != &root; o = o->Parent())
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
    return path;
}

// `root` is the node paths start under (a form's root; for the scene view none, so paths start
// with the scene's root).
void Walk(const UGuiForm* form, const GameObject* root, const GameObject& node, std::vector<WidgetInfo>& out) {
    // A form's root is not listed itself, but its children are. In the scene view root is null, so
    // this test passes for the scene's root as well.
    if (&node != root) {
        WidgetInfo w;
        w.path = root ? RelativePath(*root, node) : node.Path();
        w.tag = TagOf(form, node);
        w.active = node.ActiveInHierarchy();
        bool operable = false;
        // Cells are listed as one line each, without their parts.
        if (auto* reward = node.GetComponent<RewardItemShow>()) {
            w.kind = WidgetKind::Reward;
            const std::string amount = reward->numText ? reward->numText->VisibleText() : std::string();
            // The separating space is added only with an amount, so a reward without a visible
            // number shows just its item name.
            w.text = GameItemTypeName(reward->GetGameItemData().GameItemType) + (amount.empty() ? "" : " " + amount);
            w.isOn = reward->IsClaimShown();
            out.push_back(std::move(w));
            return;
        }
        if (auto* currency = node.GetComponent<DynamicCurrencyCell>()) {
            w.kind = WidgetKind::Currency;
            const Platform::Text* t = currency->TextPublic();
            w.text = GameItemTypeName(currency->GameItemType()) + " " + (t ? t->VisibleText() : std::string());
            out.push_back(std::move(w));
            return;
        }
        if (auto* flying = node.GetComponent<FlyElement>()) {
            if (!node.ActiveSelf()) return;  // waiting in the pool
            w.kind = WidgetKind::FlyIcon;
            if (const Platform::Image* image = flying->image.Get()) {
                w.atlas = image->AtlasName();
                w.sprite = image->SpriteName();
            }
            out.push_back(std::move(w));
            return;
        }
        // From here on the first matching component decides the kind, so the order matters for
        // nodes that carry several. A button with an Image on the same node is a Button, because
        // Button is tested earlier. A node that matches nothing is still listed, with the default
        // kind.
        if (auto* badge = node.GetComponent<RedPoint>()) {
            w.kind = WidgetKind::Badge;
            switch (badge->Shown()) {
                case RedPointType::New: w.text = "new"; break;
                case RedPointType::Point: w.text = "dot"; break;
                case RedPointType::Num: w.text = std::to_string(badge->ShownNumber()); break;
                case RedPointType::ExclamationPoint: w.text = "!"; break;
                default: break;
            }
        } else if (auto* figure = node.GetComponent<Platform::SkeletonFigure>()) {
            w.kind = WidgetKind::Figure;
            if (const Platform::SkeletonData* data = figure->Data()) w.text = data->name;
            // Reads track 0. A skeleton "hero" playing "idle" gives "hero idle"; without skeleton
            // data the text is the animation name alone, with no leading space.
            if (auto entry = figure->GetCurrent(0)) w.text += (w.text.empty() ? "" : " ") + entry->Animation();
        } else if (auto* bar = node.GetComponent<ProgressLiner>()) {
            w.kind = WidgetKind::Progress;
            w.value = bar->Percent();
        } else if (node.GetComponent<UniversalTimeCountdown>()) {
            w.kind = WidgetKind::Countdown;
            if (auto* text = node.GetComponentInChildren<Platform::Text>(true)) w.text = text->VisibleText();
        } else if (node.GetComponent<Platform::Button>()) {
            w.kind = WidgetKind::Button;
            operable = true;
        } else if (auto* toggle = node.GetComponent<Platform::Toggle>()) {
            w.kind = WidgetKind::Toggle;
            w.isOn = toggle->IsOn();
            operable = true;
        } else if (auto* slider = node.GetComponent<Platform::Slider>()) {
            w.kind = WidgetKind::Slider;
            w.value = slider->Value();
            operable = true;
        } else if (auto* input = node.GetComponent<Platform::InputField>()) {
            w.kind = WidgetKind::InputField;
            w.text = input->GetText();
            operable = true;
        } else if (auto* text = node.GetComponent<Platform::Text>()) {
            w.kind = WidgetKind::Text;
            w.text = text->VisibleText();
            // The node's own alpha is multiplied by that of the canvas groups over it, so a zero
            // in either one makes the text transparent: 1.0 times 0.0 is 0. The active flag is
            // separate and can still be true.
            w.transparent = text->Alpha() * Platform::CanvasGroup::EffectiveAlpha(node) <= 0.0f;
        } else if (auto* image = node.GetComponent<Platform::Image>()) {
            w.kind = WidgetKind::Image;
            w.atlas = image->AtlasName();
            w.sprite = image->SpriteName();
            w.transparent = image->Alpha() * Platform::CanvasGroup::EffectiveAlpha(node) <= 0.0f;
        }
        // The click check runs for operable widgets and for tagged nodes of other kinds, as a
        // tagged image may take clicks too. Other nodes keep the default clickable and refusal
        // values.
        if (operable || !w.tag.empty()) {
            // Click makes the same substitution, so the answer here is about the node a click
            // would really reach. When the hook is unset or returns null, the node itself is
            // checked. The const_cast is needed because the check takes a non-const pointer.
            GameObject* over = UiDriver::TapLandsOn ? UiDriver::TapLandsOn(&node) : nullptr;
            const Platform::InputResult check =
                Platform::InputRouting::CheckClick(over ? over : const_cast<GameObject*>(&node));
            w.clickable = check.Accepted();
            w.refusal = check.reason;
        }
        out.push_back(std::move(w));
    }
    // A parent is listed before its children, in hierarchy order. Inactive nodes are not filtered
    // out here; their active flag tells them apart. Cells that returned above do not get this far,
    // which keeps their parts out of the list.
    for (const GameObject* child : node.Children()) Walk(form, root, *child, out);
}

}  // namespace

UiDriver::UiDriver(Platform::Host& host, Platform::UIComponent& ui) : _host(host), _ui(ui) {}

std::vector<OpenFormInfo> UiDriver::Forms() const {
    std::vector<OpenFormInfo> out;
    for (Platform::UIGroup* group : GroupsBottomFirst(_ui)) {
        std::vector<Platform::UIForm*> forms = group->GetAllUIForms();
        // A group hands out its forms top first, so they are read in reverse to keep the whole
        // list running from bottom to top.
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) out.push_back(InfoOf(**it));
    }
    const UIFormLayerState& layer = UIComponentExtend::Layer(_ui);
    for (int32_t serial : _ui.GetAllLoadingUIFormSerialIds()) {
        OpenFormInfo info;
        info.serialId = serial;
        // A load that the layer did not ask for has no recorded request: its form id is 0 and its
        // name is "?".
        info.formId = layer.FormIdOfRequest(serial);
        info.name = info.formId ? UIFormTypeText(info.formId) : std::string("?");
        // No form object exists yet to name its group, so the group comes from the table row.
        // DragCamera compares these group names, so loading forms take part there too.
        if (const DRUIForm* row = GameTableRow<DRUIForm>(info.formId)) info.group = row->UIGroupName;
        info.loading = true;
        out.push_back(std::move(info));
    }
    return out;
}

UGuiForm* UiDriver::FindForm(int32_t formId) const {
    std::vector<Platform::UIGroup*> groups = GroupsBottomFirst(_ui);
    // Searches from the top group down, so when two open forms share an id the upper one is
    // returned. A form still loading is not found here, which is what UntilForm relies on to wait
    // for its arrival.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (Platform::UIForm* form : (*g)->GetAllUIForms())
            if (UGuiForm::ParseFormId(form->UIFormAssetName()) == formId)
                if (auto* logic = form->LogicAs<UGuiForm>()) return logic;
    return nullptr;
}

std::vector<GameObject*> UiDriver::SceneRoots() const {
    std::vector<GameObject*> roots;
    if (!GameEntry::Scene) return roots;
    // Each loaded scene's asset name is turned into the name of its root node and looked up. A
    // scene whose root is not found is skipped, so an empty result means there is nothing to
    // describe or drag.
    for (const std::string& name : GameEntry::Scene->GetLoadedSceneAssetNames())
        if (GameObject* root = _host.Scene().Find(Platform::PrefabRegistry::RootName(name)).Get()) roots.push_back(root);
    return roots;
}

std::optional<FormDescription> UiDriver::Describe(int32_t formId) const {
    if (formId == kSceneView) {
        // The scene view has no form behind it, so the form fields are filled by hand. With
        // several scenes loaded, their widgets follow one another in a single list.
        std::vector<GameObject*> roots = SceneRoots();
        if (roots.empty()) return std::nullopt;
        FormDescription d;
        d.form.name = "scene";
        d.form.formId = kSceneView;
        d.form.animationFinished = true;
        for (GameObject* root : roots) Walk(nullptr, nullptr, *root, d.widgets);
        return d;
    }
    UGuiForm* form = FindForm(formId);
    if (!form || !form->GetUIForm()) return std::nullopt;
    FormDescription d;
    d.form = InfoOf(*form->GetUIForm());
    Walk(form, form->gameObject(), *form->gameObject(), d.widgets);
    return d;
}

std::string UiDriver::WhyNotOpen(int32_t formId) const {
    if (formId == kSceneView) return "no scene is loaded";
    bool loading = false;
    // Meant for use after a lookup has failed: it tells a form still loading from one that is
    // absent, and does not look for an open one.
    for (const OpenFormInfo& f : Forms()) loading = loading || (f.loading && f.formId == formId);
    return UIFormTypeText(formId) + (loading ? " is still loading" : " is not open");
}

// Turns a target into a node, or returns nullptr and writes the reason into why; on success why is
// left untouched. The scene view takes a node path or name, while a form takes a tag as well.
GameObject* UiDriver::Resolve(int32_t formId, std::string_view target, std::string& why) const {
    if (formId == kSceneView) {
        if (GameObject* o = _host.Scene().Find(target).Get()) return o;
        why = "the scene has no node '" + std::string(target) + "'";
        return nullptr;
    }
    UGuiForm* form = FindForm(formId);
    if (!form) {
        why = WhyNotOpen(formId);
        return nullptr;
    }
    const std::string key(target);
    // The tag is tried before the node path, so a tag wins over a node of the same name. A tag
    // whose object is gone does not end the search; the path lookup below still gets its turn.
    if (const UIConfigMono* config = form->Config())
        if (const UIBindObject* b = config->GetBindEntityByTag(key)) {
            if (GameObject* o = b->obj.Get()) return o;
        }
    if (GameObject* o = form->gameObject()->Find(target).Get()) return o;
    why = UIFormTypeText(formId) + " has no tag or node '" + key + "'";
    return nullptr;
}

DriverResult UiDriver::Click(int32_t formId, std::string_view target) {
    std::string why;
    GameObject* node = Resolve(formId, target, why);
    if (!node) return {false, why};
    // When something else would receive the tap at that spot, the click goes to that node, and the
    // verdict returned is about it and not about the named target.
    if (TapLandsOn)
        if (GameObject* over = TapLandsOn(node)) node = over;
    Platform::InputResult r = Platform::InputRouting::Click(node);
    return {r.Accepted(), r.reason};
}

DriverResult UiDriver::Toggle(int32_t formId, std::string_view target, bool on) {
    std::string why;
    GameObject* node = Resolve(formId, target, why);
    if (!node) return {false, why};
    auto* toggle = node->GetComponent<Platform::Toggle>();
    if (!toggle) return {false, std::string(target) + " is not a toggle"};
    // The call sets a state instead of flipping it. If the toggle is already as wanted, it
    // succeeds without a click, since a click would turn it the wrong way.
    if (toggle->IsOn() == on) return {true, {}};
    Platform::InputResult r = Platform::InputRouting::Click(node);
    if (!r.Accepted()) return {false, r.reason};
    // Clicked, yet still as it was: its group keeps its only toggle that is on, on.
    if (toggle->IsOn() != on) return {false, std::string(target) + " stays on: its toggle group needs one on"};
    return {true, {}};
}

DriverResult UiDriver::Slide(int32_t formId, std::string_view target, float value) {
    std::string why;
    GameObject* node = Resolve(formId, target, why);
    if (!node) return {false, why};
    Platform::InputResult r = Platform::InputRouting::SetSliderValue(node, value);
    return {r.Accepted(), r.reason};
}

DriverResult UiDriver::Type(int32_t formId, std::string_view target, std::string_view text) {
    std::string why;
    GameObject* node = Resolve(formId, target, why);
    if (!node) return {false, why};
    Platform::InputResult r = Platform::InputRouting::SubmitText(node, std::string(text));
    return {r.Accepted(), r.reason};
}

// Spreads the movement over several frames, as a finger would. With dx 100 and 4 steps, each step
// moves 25 after one host frame; a last frame follows the release, so an accepted drag takes 5
// frames.
DriverResult UiDriver::Drag(int32_t formId, std::string_view target, float dx, float dy, int steps) {
    std::string why;
    GameObject* node = Resolve(formId, target, why);
    if (!node) return {false, why};
    // At least one step, so the division below cannot be by zero.
    steps = std::max(steps, 1);
    Platform::PointerState* pointer = Platform::PointerState::Current();
    // The finger is on the UI: the scene's camera must not take it as its own drag.
    if (pointer) pointer->RecordPress(CentreOnScreen(), true);
    Platform::InputResult r = Platform::InputRouting::BeginDrag(node);
    // The first refusal ends the loop, and its reason is what the caller gets. A refused BeginDrag
    // means no movement is sent at all.
    for (int i = 0; r.Accepted() && i < steps; ++i) {
        _host.Step();
        r = Platform::InputRouting::DragBy(node, {dx / static_cast<float>(steps), dy / static_cast<float>(steps)});
    }
    if (r.Accepted()) r = Platform::InputRouting::EndDrag(node);
    // Recorded even after a refusal, so the pointer is not left pressed for later calls.
    if (pointer) pointer->RecordRelease(CentreOnScreen());
    _host.Step();
    return {r.Accepted(), r.reason};
}

// Moves the map by recording pointer positions and running frames, without a target node. Scene,
// input switch and pointer are checked before the press, so a refusal leaves no half-finished drag
// behind. Success means the gesture was played; with the finger over the UI the map stays where it
// is.
DriverResult UiDriver::DragCamera(float dx, float dy, int steps) {
    if (SceneRoots().empty()) return {false, WhyNotOpen(kSceneView)};
    if (!_host.Input().Enabled()) return {false, "input is switched off"};
    Platform::PointerState* pointer = Platform::PointerState::Current();
    if (!pointer) return {false, "there is no pointer"};
    steps = std::max(steps, 1);
    const Platform::Vec2 start = CentreOnScreen();
    // The middle of the screen is under a dialog's or a full screen's background while one is
    // up: the finger is then on the UI, and the map does not move.
    bool overUI = false;
    for (const OpenFormInfo& f : Forms())
        overUI = overUI || f.group == "Dialog" || f.group == "Dialog-0" || f.group == "Fullscreen" || f.group == "Guide";
    pointer->RecordPress(start, overUI);
    // The press gets a frame of its own before the first move, so the drag has a starting point.
    _host.Step();
    for (int i = 1; i <= steps; ++i) {
        // Positions are computed from the start and not added up, so rounding errors do not
        // accumulate. With dx 100 and 4 steps the offsets are 25, 50, 75 and 100, and the last one
        // equals the release point.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        pointer->RecordMove({start.x + dx * k, start.y + dy * k});
        _host.Step();
    }
    pointer->RecordRelease({start.x + dx, start.y + dy});
    _host.Step();
    return {true, {}};
}

Platform::Vec2 UiDriver::CentreOnScreen() const {
    const auto& device = _host.Device();
    return {static_cast<float>(device.resolutionWidth) * 0.5f, static_cast<float>(device.resolutionHeight) * 0.5f};
}

// Returns the addresses opened since the previous call and remembers how many have been handed
// out. With 3 seen and 5 in the list, it returns the last 2, and a second call returns none.
std::vector<std::string> UiDriver::TakeOpenedUrls() {
    const std::vector<std::string>& all = _host.Device().openedUrls;
    // The device's list can be shorter than the remembered count if it was emptied in between.
    // Counting then starts over, as the iterator below would otherwise point past the end.
    if (_urlsSeen > all.size()) _urlsSeen = 0;
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(_urlsSeen), all.end());
    _urlsSeen = all.size();
    return fresh;
}

// Presses the back key for one frame and reports what changed by comparing the form lists before
// and after. Forms are matched by serial id, so a form closed and reopened under the same form id
// appears as both closed and opened. A queued form that opens because another closed is reported
// as opened.
BackResult UiDriver::Back() {
    const std::vector<OpenFormInfo> before = Forms();
    _host.Input().InjectKeyDown(Platform::KeyCode::Escape);
    _host.Step();
    const std::vector<OpenFormInfo> after = Forms();
    BackResult r;
    auto find = [](const std::vector<OpenFormInfo>& list, int32_t serial) -> const OpenFormInfo* {
        for (const OpenFormInfo& f : list)
            if (f.serialId == serial) return &f;
        return nullptr;
    };
    for (const OpenFormInfo& f : before)
        if (!find(after, f.serialId)) r.closed.push_back(f);
    for (const OpenFormInfo& f : after) {
        const OpenFormInfo* was = find(before, f.serialId);
        if (!was) r.opened.push_back(f);
        else if (f.closing && !was->closing) r.closing.push_back(f);
    }
    return r;
}

// An empty text means carry on. Loops ask before each frame, so a stop takes effect between frames
// and not in the middle of one.
std::string UiDriver::StopReason() const {
    if (StopAsked()) return "a stop was asked for";
    if (_host.Lifecycle().QuitRequested()) return "the game has quit";
    return {};
}

std::string UiDriver::RefuseSeconds(double seconds, std::string_view what) const {
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false. Negative times pass here and become zero frames in FramesFor.
    if (!(seconds <= kMaxSecondsPerCall))
        return fmt::format("{} {:g} s is more than the {:g} days ({:.0f} s) of game time allowed at once", what,
                           seconds, kMaxSecondsPerCall / 86400.0, kMaxSecondsPerCall);
    return {};
}

// Rounds to the nearest whole frame. At a fixed step of 0.02 s, 1 s is 50 frames, 0.035 s is 2,
// and 0.005 s is none. Zero, negative or NaN times give 0, and so does a fixed step that is not
// positive.
int64_t UiDriver::FramesFor(double seconds) const {
    const double dt = _host.Time().fixedDeltaTime;
    if (!(seconds > 0.0) || !(dt > 0.0)) return 0;
    // Bounded by RefuseSeconds; the clamp only guards a fixed step far below a microsecond.
    return static_cast<int64_t>(std::min(std::round(seconds / dt), 1e15));
}

DriverResult UiDriver::Step(int64_t frames) {
    const double dt = _host.Time().fixedDeltaTime;
    // The limit is on game time, so the number of frames allowed depends on the fixed step. The
    // product is taken in double, where a huge frame count cannot overflow. Zero or negative
    // counts run nothing and succeed.
    if (frames > 0 && static_cast<double>(frames) * dt > kMaxSecondsPerCall)
        return {false, fmt::format("{} frames are {:g} s, more than the {:g} days ({:.0f} s) of game time allowed at once",
                                   frames, static_cast<double>(frames) * dt, kMaxSecondsPerCall / 86400.0,
                                   kMaxSecondsPerCall)};
    for (int64_t i = 0; i < frames; ++i) {
        if (std::string why = StopReason(); !why.empty())
            return {false, fmt::format("stopped after {} of {} frames: {}", i, frames, why)};
        _host.Step();
    }
    return {true, {}};
}

DriverResult UiDriver::Wait(double seconds) {
    if (std::string why = RefuseSeconds(seconds, "waiting"); !why.empty()) return {false, why};
    return Step(FramesFor(seconds));
}

// Runs frames until the condition holds. It is tested before the first frame and again after the
// last, so 50 frames mean up to 51 tests, and a wait of 0 seconds is a single test without a
// frame.
DriverResult UiDriver::StepUntil(const std::function<bool()>& done, double seconds, std::string_view failure) {
    if (std::string why = RefuseSeconds(seconds, "waiting"); !why.empty()) return {false, why};
    const int64_t frames = FramesFor(seconds);
    for (int64_t i = 0;; ++i) {
        // Tested ahead of the time limit and the stop check, so a condition met on the very last
        // frame still counts as success.
        if (done()) return {true, {}};
        if (i >= frames) return {false, fmt::format("{} within {:g} s", failure, seconds)};
        if (std::string why = StopReason(); !why.empty()) return {false, fmt::format("stopped: {}", why)};
        _host.Step();
    }
}

// Satisfied as soon as the form exists; its opening animation may still be running at that point.
DriverResult UiDriver::UntilForm(int32_t formId, double seconds) {
    return StepUntil([&] { return FindForm(formId) != nullptr; }, seconds,
                     fmt::format("{} ({}) did not open", UIFormTypeText(formId), formId));
}

// The length is handed to the lifecycle in one piece and not played frame by frame, so a pause of
// an hour costs the same two frames as one of a second: one after the pause and one after the
// resume.
DriverResult UiDriver::Pause(double seconds) {
    if (std::string why = RefuseSeconds(seconds, "a pause of"); !why.empty()) return {false, why};
    if (std::string why = StopReason(); !why.empty()) return {false, fmt::format("stopped: {}", why)};
    _host.Lifecycle().InjectPause(seconds);
    _host.Step();
    _host.Lifecycle().InjectResume();
    _host.Step();
    return {true, {}};
}

// Waits in real time, because replies come from outside the game and do not arrive faster when
// frames do. Without a web request component nothing can be pending, and the call succeeds at
// once.
DriverResult UiDriver::UntilNetIdle(double realSeconds) {
    if (std::string why = RefuseSeconds(realSeconds, "waiting"); !why.empty()) return {false, why};
    using Clock = std::chrono::steady_clock;
    // Uses a steady clock, so a change of the system time does not move the deadline. The limit
    // check has to come first, as it keeps the conversion to clock ticks within bounds.
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(realSeconds));
    const auto frame = std::chrono::duration<double>(_host.Time().fixedDeltaTime);
    for (;;) {
        const int32_t pending = GameEntry::WebRequest ? GameEntry::WebRequest->PendingCount() : 0;
        if (pending == 0) return {true, {}};
        if (Clock::now() >= deadline)
            return {false, fmt::format("{} HTTP request(s) still pending after {:g} s", pending, realSeconds)};
        if (std::string why = StopReason(); !why.empty()) return {false, fmt::format("stopped: {}", why)};
        _host.Step();
        // Sleeps for one fixed step after each frame, so game time does not race ahead of real
        // time while replies are awaited. At a step of 0.02 s that is 20 ms a round.
        std::this_thread::sleep_for(frame);
    }
}

}  // namespace QXGame
