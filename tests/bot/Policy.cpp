// What the bot presses. A player who knows the game: the strong guide's finger first, then a weak
// hint's finger, then the dialogs that come up by themselves (claim what they offer, or close
// them), then one errand at a time from a seeded weighting. An errand is a short run of taps
// that starts at home and ends there: claim missions, follow the tracker's Go, broadcast to the
// settlement, build and hire on the business map, draw, level anchors up, invest, or let time
// pass. All of it is chosen from what the screens show through the driver (texts, clickable or
// refused buttons); nothing reaches into the game.
#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <limits>

#include "Bot.h"
#include "platform/kernel/Host.h"
#include "progression/guide/GuideManager.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace QXGame::Bot {

namespace {

using F = UIFormType;
constexpr auto Scene = static_cast<UIFormType>(UiDriver::kSceneView);
constexpr const char* kMap = "BusinessScene/BusinessManager/BusinessModule/";

// A step presses the first clickable widget whose path matches `target` ('*' stands for any run
// of characters but '/'), in `form`, once the form is open.
enum StepFlag : int {
    Optional = 1,  // nothing to press there: the errand goes on with the next step
    Repeat = 2,    // pressed again while it can be (up to kRepeats), until a shortfall shows
    AnyOne = 4,    // a random one of the matches, not the first
    Long = 8,      // the form comes after a while (a broadcast's settlement)
    Hints = 16,    // no press: a few seconds for the weak hints a Go starts to show
    Lowest = 32,   // the match whose card shows the lowest "Lv.N" (none shown: a locked one, first)
    Often = 64,    // pressed three times in four, else passed over
};
struct Step {
    UIFormType form;
    std::string target;
    int flags = 0;
    std::optional<ActionKind> kind = {};  // what the press counts as in the report; the errand's when none
};
struct Errand {
    const char* name;
    ActionKind kind;
    double weight;
    std::vector<Step> steps;
};

constexpr int kRepeats = 12;
constexpr double kFormWait = 4.0, kLongFormWait = 900.0;

Step Tab(const char* tab) { return {F::BottomFunctionTabUI, std::string("Bar/Tabs/") + tab}; }
const Step kHints{F::Undefined, "", Hints};

// The errands, as a player learns them. Each ends at home (the last step, or the way home that
// follows any errand).
const std::vector<Errand>& Errands() {
    static const std::vector<Errand> errands = {
        // The tracker's tap claims a finished mission, or its Go starts the weak hints that lead to it.
        {"tracker", ActionKind::Go, 6.0, {Tab("Home"), {F::UIMainForm, "MissionInfo/BackGround"}, kHints}},
        {"missions", ActionKind::Claim, 2.0,
         {Tab("Home"), {F::UIMainForm, "MissionInfo/TaskRound"},
          {F::MainMissionUI, "panel/List/Content/MissionCell_*/Get", Optional | Repeat},
          {F::MainMissionUI, "panel/MainMissionNormalRewardGroup/Get", Optional},
          {F::MainMissionUI, "panel/List/Content/MissionCell_*/Go", Optional | AnyOne}, kHints}},
        {"daily", ActionKind::Claim, 2.0,
         {Tab("Home"), {F::UIMainForm, "MissionEnters/DailyMissionEnter"},
          {F::DailyMissionUI, "panel/List/Content/MissionCell_*/Get", Optional | Repeat},
          {F::DailyMissionUI, "panel/ProgressContent/Nodes/Node*/Reward/Button", Optional | Repeat},
          {F::DailyMissionUI, "panel/Close"}}},
        {"level up", ActionKind::Claim, 2.0,
         {Tab("Home"), {F::UIMainForm, "PlayerInfo/BackGround"}, {F::PlayerUpgradeUI, "panel/Upgrade", Optional},
          {F::PlayerUpgradeUI, "panel/Close", Optional}}},
        {"broadcast", ActionKind::Broadcast, 12.0,
         // The wheel opens on the highest platform open; the first pays best (a higher target heat
         // is harder to pass), the higher one is for the missions that ask for it.
         {Tab("Live"), {F::LiveChoosePlatformUI, "ScrollView/Content/PlatformInfoCell_1", Optional | Often},
          {F::LiveChoosePlatformUI, "StartButton"},
          // The scene of the lowest level: the fewest seats to fill.
          {F::LiveChooseSceneUI, "Cards/LiveSceneCell_*/SelectButton", Lowest},
          {F::LiveChooseAnchorUI, "AutoAssignButton"}, {F::LiveChooseAnchorUI, "StartButton"},
          {F::LiveSettlement, "ScorePanel/ContinueButton", Long}, {F::LiveSettlement, "RewardPanel/ClaimButton"},
          Tab("Home")}},
        // The scene studio: a new scene first (one whose seats the anchors can fill), else an upgrade.
        {"studio", ActionKind::Upgrade, 2.0,
         {Tab("Live"), {F::LiveChoosePlatformUI, "LiveSceneUnlockEnterButton"},
          {F::LiveSceneUnlockUI, "TabPanel/SceneScrollView/Content/Scene_*", Lowest},
          {F::LiveSceneUnlockUI, "TabPanel/SceneInfo/UnlockButton", Optional}, {F::LiveSceneUnlockUI, "BackButton"},
          Tab("Home")}},
        {"collect", ActionKind::Claim, 2.0,
         {Tab("Business"), {Scene, std::string(kMap) + "CompanyInfo/CompanyImage", Repeat}, Tab("Home")}},
        {"build", ActionKind::Upgrade, 6.0,
         {Tab("Business"), {Scene, std::string(kMap) + "Buildings/*", AnyOne},
          {F::BuildingInfoUI, "panel/HireStaffButton", Optional | Repeat, ActionKind::Hire},
          {F::BuildingInfoUI, "panel/UpgradeButton", Optional},
          {F::BuildingUpgradeUI, "panel/Normal/UpgradeButton", Optional}, {F::BuildingUpgradeUI, "panel/Close", Optional},
          {F::BuildingInfoUI, "panel/Close", Optional}, Tab("Home")}},
        {"head office", ActionKind::Upgrade, 2.0,
         {Tab("Business"), {Scene, std::string(kMap) + "CompanyInfo/StateBackGroundButton"},
          {F::CompanyUpgradeUI, "panel/Normal/UpgradeButton", Optional}, {F::CompanyUpgradeUI, "panel/Close", Optional},
          Tab("Home")}},
        {"draw", ActionKind::Draw, 2.0,
         {Tab("Anchor"), {F::AnchorDataShowUI, "DrawCardEnterButton"}, {F::DrawCardUI, "OneDraw"},
          {F::DrawCardProcessUI, "Skip", Optional}, {F::DrawCardProcessUI, "TapArea", Optional | Repeat},
          {F::DrawCardSettlementUI, "Buttons/Claim", Long}, {F::DrawCardUI, "Close", Optional}, Tab("Home")}},
        {"anchor", ActionKind::Upgrade, 2.0,
         {Tab("Anchor"), {F::AnchorDataShowUI, "AnchorDataShowPanel/List/Content/AnchorDataShowCell_*", AnyOne},
          {F::AnchorDetailUI, "DetailPanel/Tabs/Upgrade", Optional},
          {F::AnchorDetailUI, "DetailPanel/Pages/UpgradePage/UpgradeBlock/UpgradeButton", Optional | Repeat},
          {F::AnchorDetailUI, "CloseButton", Optional}, Tab("Home")}},
        {"invest", ActionKind::Invest, 8.0, {Tab("Invest"), {F::InvestMainUI, "InvestButton", Repeat}, Tab("Home")}},
        {"rest", ActionKind::Wait, 1.5, {}},
    };
    return errands;
}

// Dialogs that come up by themselves, and what a player presses in them (the first that can be).
struct DialogRule {
    UIFormType form;
    std::vector<std::string> targets;
    bool betweenErrands = false;  // an errand of its own presses these (a guide or a restart left it open)
};
const std::vector<DialogRule>& Dialogs() {
    static const std::vector<DialogRule> dialogs = {
        {F::OfflineProfitUI, {"panel/Get", "panel/Close"}},
        // Short of something: the free video pays it, once per dialog; otherwise it is given up.
        {F::InsufficientResourcesUI, {"panel/Cells/ADCell/ADButton", "panel/Close"}},
        {F::GeneralRewardUI, {"Panel_Button"}},
        {F::PlayerUpgradeRewardUI, {"panel/Close"}},
        {F::PlotUI, {"Dialog/Choices/Choice*", "Dialog/Tap", "Transition/Tap"}},
        {F::TrainingPlansUI, {"Start"}},
        {F::TrainingPlansUI2, {"Start"}},
        {F::VideoPlayerUI, {"skipBtn"}},
        {F::LaunchUI, {"buttonPanel/button"}},
        {F::InvestTwoChooseOneUI, {"Option*", "BackButton"}},
        {F::PromotionPackUI, {"panel/Close"}},
        {F::ImprovedLikeabilityUI, {"Close"}},
        {F::DrawCardProcessUI, {"Skip", "TapArea"}, true},
        {F::DrawCardSettlementUI, {"GuideClaim", "Buttons/Claim"}, true},
        {F::LiveSettlement, {"ScorePanel/ContinueButton", "RewardPanel/ClaimButton"}, true},
        // On air: the broadcast plays on by itself.
        {F::LiveUI, {}, true},
    };
    return dialogs;
}

// The forms that make up home and the tab pages: being on one of them is being somewhere.
bool IsBase(int32_t formId) {
    switch (static_cast<UIFormType>(formId)) {
        case F::UIMainForm: case F::BottomFunctionTabUI: case F::UIFloatForm: case F::GlobalToast: case F::GuideUI:
        case F::LoadingUI: return true;
        default: return false;
    }
}
bool IsTabPage(int32_t formId) {
    switch (static_cast<UIFormType>(formId)) {
        case F::BusinessMainUI: case F::LiveChoosePlatformUI: case F::AnchorDataShowUI: case F::InvestMainUI:
        case F::ShopUI: return true;
        default: return false;
    }
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Matches(std::string_view pattern, std::string_view path) {
    if (pattern.empty()) return path.empty();
    if (pattern[0] == '*') {
        for (size_t i = 0; i <= path.size(); ++i) {
            if (Matches(pattern.substr(1), path.substr(i))) return true;
            if (i < path.size() && path[i] == '/') break;
        }
        return false;
    }
    return !path.empty() && pattern[0] == path[0] && Matches(pattern.substr(1), path.substr(1));
}

bool Pressable(const WidgetInfo& w) {
    return (w.kind == WidgetKind::Button || w.kind == WidgetKind::Toggle) && w.active && w.clickable;
}

// A way out of a dialog: its close or back button.
bool IsWayOut(const std::string& path) {
    const std::string last = Lower(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
    return last == "close" || last == "closebutton" || last == "backbutton" || last == "back" || last == "cancel";
}

// What a player has no reason to press while playing: the developers' panel and buttons that
// leave the game, open a browser or pay real money (the last resort's word list).
bool Avoided(const std::string& text) {
    for (const char* w : {"gm", "debug", "quit", "exitgame", "privacy", "terms", "feedback", "rate", "buy", "purchase",
                          "pay", "iap", "restore", "contact", "link", "url", "delete", "reset", "rename", "name",
                          "language", "mute", "sound", "music", "vibrat", "setting"})
        if (text.find(w) != std::string::npos) return true;
    return false;
}

std::string FormsSeen(const std::vector<OpenFormInfo>& open) {
    std::string seen;
    for (const OpenFormInfo& f : open) seen += std::to_string(f.serialId) + " ";
    return seen;
}

std::string FormName(int32_t formId) {
    if (formId == UiDriver::kSceneView) return "scene";
    return UIFormTypeText(formId);
}

}  // namespace

const char* ActionKindName(ActionKind kind) {
    switch (kind) {
        case ActionKind::Guide: return "guide";
        case ActionKind::Hint: return "hint";
        case ActionKind::Claim: return "claim";
        case ActionKind::Upgrade: return "upgrade";
        case ActionKind::Hire: return "hire";
        case ActionKind::Broadcast: return "broadcast";
        case ActionKind::Draw: return "draw";
        case ActionKind::Invest: return "invest";
        case ActionKind::Go: return "go";
        case ActionKind::Close: return "close";
        case ActionKind::Tab: return "tab";
        case ActionKind::Other: return "other";
        case ActionKind::Wait: return "wait";
        case ActionKind::Pause: return "pause";
        case ActionKind::Quit: return "quit";
        case ActionKind::Kill: return "kill";
    }
    return "?";
}

void Policy::NewSession() {
    _opening.clear();
    for (size_t i = 0; i < Errands().size(); ++i)
        if (Errands()[i].kind == ActionKind::Broadcast) _opening.insert(_opening.begin(), 3, i);
        else if (Errands()[i].kind == ActionKind::Invest) _opening.push_back(i);
    _errand = -1;
    _step = 0;
    _hintPresses.clear();
    _dialogsPressed.clear();
    _hintTap.reset();
    _hintSettle = 0.0;
    // Give-ups are kept in this run's game time, which starts again at 0 with each run: a deadline
    // from an earlier, longer session would keep the errand light for good.
    _givenUp.clear();
}

std::vector<OpenFormInfo> Policy::OpenForms(UiDriver& driver) const {
    std::vector<OpenFormInfo> open;
    for (const OpenFormInfo& f : driver.Forms())
        if (!f.loading && !f.closing) open.push_back(f);
    return open;
}

std::vector<std::string> Policy::Pressables(UiDriver& driver, int32_t formId, const std::string& pattern) const {
    std::vector<std::string> out;
    const std::optional<FormDescription> d = driver.Describe(formId);
    if (!d) return out;
    for (const WidgetInfo& w : d->widgets)
        if (Pressable(w) && Matches(pattern, w.path) && w.path.find("Pool/") == std::string::npos) out.push_back(w.path);
    return out;
}

Action Policy::Press(ActionKind kind, int32_t formId, const std::string& path, const std::string& why) const {
    Action a;
    a.kind = kind;
    a.formId = formId;
    a.target = path;
    a.label = FormName(formId) + " " + path + (why.empty() ? "" : " (" + why + ")");
    return a;
}

Action Policy::Wait(double seconds, const std::string& why) const {
    Action a;
    a.kind = ActionKind::Wait;
    a.seconds = seconds;
    a.label = fmt::format("wait {:.0f} s ({})", seconds, why);
    return a;
}

std::optional<Action> Policy::Choose(UiDriver& driver) {
    const std::vector<OpenFormInfo> open = OpenForms(driver);
    auto isOpen = [&](int32_t id) {
        return std::any_of(open.begin(), open.end(), [&](const OpenFormInfo& f) { return f.formId == id; });
    };
    _sawClickable = false;
    for (const OpenFormInfo& f : open)
        if (const std::optional<FormDescription> d = driver.Describe(f.formId))
            _sawClickable = _sawClickable || std::any_of(d->widgets.begin(), d->widgets.end(), Pressable);
    const double now = driver.Host().Time().time;

    // 1. The strong guide's finger: the player presses what it points at.
    if (std::optional<GuidePointing> p = isOpen(GuideManager::GuideFormId) ? GuideManager::Pointing() : std::nullopt) {
        _sawClickable = true;
        _errand = -1;
        return Press(ActionKind::Guide, p->formId != 0 ? p->formId : UiDriver::kSceneView,
                     p->buttonPath.empty() ? p->targetPath : p->buttonPath, "finger");
    }
    // A guide's dialog step: a tap anywhere on it goes on.
    if (isOpen(GuideManager::GuideFormId)) {
        const std::vector<std::string> taps = Pressables(driver, GuideManager::GuideFormId, "*");
        _errand = -1;
        if (taps.empty()) return Wait(1.0, "the guide");
        return Press(ActionKind::Guide, GuideManager::GuideFormId, taps.front(), "guide");
    }

    // 2. The dialogs that came up by themselves, top first.
    for (auto f = open.rbegin(); f != open.rend(); ++f)
        for (const DialogRule& rule : Dialogs()) {
            if (static_cast<int32_t>(rule.form) != f->formId || (rule.betweenErrands && _errand >= 0)) continue;
            if (rule.targets.empty()) return Wait(5.0, FormName(f->formId));
            for (const std::string& target : rule.targets) {
                const std::vector<std::string> paths = Pressables(driver, f->formId, target);
                if (paths.empty()) continue;
                // A dialog's free video is watched once per dialog, and its Continue pressed once
                // (the page it leaves slides away, but the driver can still press it there).
                const std::string key = fmt::format("{}:{}", f->serialId, target);
                const bool once = target.find("AD") != std::string::npos || target.find("Continue") != std::string::npos;
                if (once && _dialogsPressed.count(key)) continue;
                _dialogsPressed.insert(key);
                if (rule.form == F::InsufficientResourcesUI) _shortfall = true;
                const std::string& path = IsWayOut(target) ? paths.front() : paths[std::uniform_int_distribution<size_t>(0, paths.size() - 1)(_random)];
                return Press(IsWayOut(target) ? ActionKind::Close : ActionKind::Claim, f->formId, path, "dialog");
            }
        }

    // A hinted tap on the map that opened nothing (it built the hinted building) is tapped once
    // more, as a player taps again to look inside.
    if (_hintTap) {
        const Action again = *_hintTap;
        _hintTap.reset();
        if (FormsSeen(open) == _hintForms) return again;
    }

    // 3. A weak hint's finger, between errands (a press that keeps the hint up is tried a few times).
    const bool waitingForHints = _errand >= 0 && _step < Errands()[static_cast<size_t>(_errand)].steps.size() &&
                                 (Errands()[static_cast<size_t>(_errand)].steps[_step].flags & Hints);
    if (_errand < 0 || waitingForHints)
        for (const WeakHintPointing& h : GuideManager::WeakHints()) {
            if (!h.shown) continue;
            const int32_t formId = h.formId != 0 ? h.formId : UiDriver::kSceneView;
            const std::string path = h.buttonPath.empty() ? h.targetPath : h.buttonPath;
            // A finger on a building that shows its lock: a tap would only say what opens it.
            if (formId == UiDriver::kSceneView && ShowsLock(driver, path)) continue;
            int& presses = _hintPresses[fmt::format("{}:{}", formId, path)];
            if (++presses > 8) {
                if (presses > 60) presses = 0;
                continue;
            }
            _errand = -1;
            if (formId == UiDriver::kSceneView) _hintTap = Press(ActionKind::Hint, formId, path, "hint, again");
            _hintForms = FormsSeen(open);
            _hintSettle = now + kFormWait;
            return Press(ActionKind::Hint, formId, path, "hint");
        }

    // A hinted tap leads on to the next hint: the player looks for its finger before doing anything else.
    if (_errand < 0 && now < _hintSettle) return Wait(1.0, "the next hint");

    // 4. The errand under way, step by step.
    if (_errand >= 0) {
        const Errand& errand = Errands()[static_cast<size_t>(_errand)];
        while (_step < errand.steps.size()) {
            const Step& step = errand.steps[_step];
            const int32_t formId = static_cast<int32_t>(step.form);
            if (step.flags & Hints) {
                if (now - _stepSince < kFormWait) return Wait(1.0, "a hint");
                NextStep(now);
                continue;
            }
            if (formId != UiDriver::kSceneView && !isOpen(formId)) {
                // Its form is coming, or did not come (a shortfall, a refusal): the errand is given up.
                if (now - _stepSince < ((step.flags & Long) ? kLongFormWait : kFormWait))
                    return Wait((step.flags & Long) ? 5.0 : 1.0, "a form");
                if (step.flags & Optional) {
                    NextStep(now);
                    continue;
                }
                return GiveUp(driver, fmt::format("{} did not open", FormName(formId)));
            }
            if ((step.flags & Often) && !Chance(0.75)) {
                NextStep(now);
                continue;
            }
            std::vector<std::string> paths = Pressables(driver, formId, step.target);
            // A building that shows its lock only says what opens it.
            if (formId == UiDriver::kSceneView)
                std::erase_if(paths, [&](const std::string& p) { return ShowsLock(driver, p); });
            const bool repeatOver = (step.flags & Repeat) && (_repeats >= kRepeats || _shortfall);
            if (paths.empty() || repeatOver) {
                if ((step.flags & (Optional | Repeat)) || (paths.empty() && _repeats > 0)) {
                    NextStep(now);
                    continue;
                }
                if (now - _stepSince < kFormWait) return Wait(1.0, "a button");
                return GiveUp(driver, fmt::format("nothing to press at {} {}", FormName(formId), step.target));
            }
            const std::string path = (step.flags & Lowest) ? LowestLevel(driver, formId, paths)
                                     : (step.flags & AnyOne)
                                         ? paths[std::uniform_int_distribution<size_t>(0, paths.size() - 1)(_random)]
                                         : paths.front();
            if (step.form == F::PlayerUpgradeUI) NoteLevelUp(driver);
            if (step.flags & Repeat) ++_repeats;
            else NextStep(now);
            return Press(step.kind.value_or(errand.kind), formId, path, errand.name);
        }
        _errand = -1;
    }

    // 5. Not at home (a hint or a Go led away): an errand that goes on from this screen is taken up
    // there; else the way home (a tab page's Home tab, a dialog's close button).
    for (auto f = open.rbegin(); f != open.rend(); ++f) {
        if (IsBase(f->formId)) continue;
        if (std::optional<Action> a = TakeUp(driver, f->formId)) return a;
        if (IsTabPage(f->formId) && isOpen(static_cast<int32_t>(F::BottomFunctionTabUI)))
            return Press(ActionKind::Tab, static_cast<int32_t>(F::BottomFunctionTabUI), "Bar/Tabs/Home", "home");
        const std::optional<FormDescription> d = driver.Describe(f->formId);
        if (!d) continue;
        for (const WidgetInfo& w : d->widgets)
            if (Pressable(w) && IsWayOut(w.path)) return Press(ActionKind::Close, f->formId, w.path, "home");
        return LastResort(driver, f->formId);
    }
    if (!isOpen(static_cast<int32_t>(F::UIMainForm))) {
        if (!open.empty()) return LastResort(driver, open.back().formId);
        return Wait(1.0, "nothing open");
    }

    // 6. At home: the next errand, by weight (an errand given up lately weighs little).
    const std::vector<Errand>& errands = Errands();
    std::vector<double> weights;
    for (size_t i = 0; i < errands.size(); ++i) {
        const auto it = _givenUp.find(i);
        weights.push_back(errands[i].weight * (it != _givenUp.end() && it->second > now ? 0.1 : 1.0));
    }
    size_t chosen = Pick(weights);
    // A session opens with what the time away has refilled: the stamina, spent on broadcasts, and
    // the investment permits.
    while (!_opening.empty()) {
        const size_t next = _opening.front();
        _opening.erase(_opening.begin());
        if (const auto it = _givenUp.find(next); it == _givenUp.end() || it->second <= now) {
            chosen = next;
            break;
        }
    }
    if (errands[chosen].steps.empty()) {
        // Time passes: a few minutes in the game, or the app in the background for a while.
        if (Chance(0.7)) return Wait(Uniform(30.0, 300.0), "rest");
        Action a = Wait(std::exp(Uniform(std::log(600.0), std::log(4 * 3600.0))), "away");
        a.kind = ActionKind::Pause;
        a.label = fmt::format("background {:.0f} s", a.seconds);
        return a;
    }
    _errand = static_cast<int>(chosen);
    _step = 0;
    _repeats = 0;
    _shortfall = false;
    _stepSince = now;
    return Choose(driver);
}

std::optional<Action> Policy::TakeUp(UiDriver& driver, int32_t formId) {
    // The business map's page stands for the map under it.
    const int32_t shown = formId == static_cast<int32_t>(F::BusinessMainUI) ? UiDriver::kSceneView : formId;
    const std::vector<Errand>& errands = Errands();
    std::vector<std::pair<size_t, size_t>> found;  // errand, step
    std::vector<double> weights;
    const double now = driver.Host().Time().time;
    for (size_t i = 0; i < errands.size(); ++i)
        for (size_t j = 1; j < errands[i].steps.size(); ++j) {
            // An errand given up here lately is not taken up again (it would go round in circles).
            if (const auto it = _givenUp.find(i); it != _givenUp.end() && it->second > now) break;
            const Step& step = errands[i].steps[j];
            if (static_cast<int32_t>(step.form) != shown || Pressables(driver, shown, step.target).empty()) continue;
            found.emplace_back(i, j);
            weights.push_back(errands[i].weight);
            break;
        }
    if (found.empty()) return std::nullopt;
    const size_t k = Pick(weights);
    _errand = static_cast<int>(found[k].first);
    _step = found[k].second;
    _repeats = 0;
    _shortfall = false;
    _stepSince = now;
    if (_verbose) std::cerr << "  errand " << errands[found[k].first].name << " taken up at " << FormName(shown) << "\n";
    return Choose(driver);
}

void Policy::NoteLevelUp(UiDriver& driver) {
    const std::optional<FormDescription> d = driver.Describe(static_cast<int32_t>(F::PlayerUpgradeUI));
    if (!d) return;
    std::string seen;
    for (const WidgetInfo& w : d->widgets)
        if (w.active && (w.path == "panel/Level" || w.path == "panel/FansBar/Text" || w.path == "panel/ProfitBar/Text"))
            seen += (seen.empty() ? "" : ", ") + w.path.substr(6) + " " + w.text;
    _levelUpSeen = seen;
}

bool Policy::ShowsLock(UiDriver& driver, const std::string& path) const {
    const std::optional<FormDescription> d = driver.Describe(UiDriver::kSceneView);
    return d && std::any_of(d->widgets.begin(), d->widgets.end(),
                            [&](const WidgetInfo& w) { return w.active && w.path == path + "/LockIcon"; });
}

std::string Policy::LowestLevel(UiDriver& driver, int32_t formId, const std::vector<std::string>& paths) const {
    const std::optional<FormDescription> d = driver.Describe(formId);
    std::string best = paths.front();
    int bestLevel = std::numeric_limits<int>::max();
    for (const std::string& path : paths) {
        // The card is the button's node, or its parent for a button inside a card.
        const size_t slash = path.rfind('/');
        const bool button = path.size() >= 6 && path.compare(path.size() - 6, 6, "Button") == 0;
        const std::string card = button && slash != std::string::npos ? path.substr(0, slash) : path;
        int level = 0;
        if (d)
            for (const WidgetInfo& w : d->widgets)
                if (w.kind == WidgetKind::Text && w.active && w.path.rfind(card + "/", 0) == 0 &&
                    w.text.rfind("Lv.", 0) == 0)
                    level = std::atoi(w.text.c_str() + 3);
        if (level < bestLevel) bestLevel = level, best = path;
    }
    return best;
}

void Policy::NextStep(double now) {
    ++_step;
    _repeats = 0;
    _shortfall = false;
    _stepSince = now;
}

std::optional<Action> Policy::GiveUp(UiDriver& driver, const std::string& why) {
    const double now = driver.Host().Time().time;
    if (_verbose) {
        std::cerr << "  errand " << Errands()[static_cast<size_t>(_errand)].name << " given up: " << why << "\n";
        // What the top form showed then, to tell a refusal from a policy that missed its button.
        const std::vector<OpenFormInfo> open = OpenForms(driver);
        auto top = std::find_if(open.rbegin(), open.rend(), [](const OpenFormInfo& f) { return !IsBase(f.formId); });
        if (top != open.rend())
            if (const std::optional<FormDescription> d = driver.Describe(top->formId))
                for (const WidgetInfo& w : d->widgets)
                    if (w.active && (w.kind != WidgetKind::Node && w.kind != WidgetKind::Image))
                        std::cerr << "    " << w.path << (w.text.empty() ? "" : " \"" + w.text + "\"")
                                  << (w.refusal.empty() ? "" : " (" + w.refusal + ")") << "\n";
    }
    // A player tries a refused errand again later: a quarter of an hour of play.
    _givenUp[static_cast<size_t>(_errand)] = now + 900.0;
    _errand = -1;
    return Choose(driver);
}

// A form no rule knows: whatever on it reads like claiming or going on, else anything on it.
std::optional<Action> Policy::LastResort(UiDriver& driver, int32_t formId) {
    const std::optional<FormDescription> d = driver.Describe(formId);
    std::vector<std::string> paths;
    std::vector<double> weights;
    if (d)
        for (const WidgetInfo& w : d->widgets) {
            if (!Pressable(w) || w.path.find("Pool/") != std::string::npos) continue;
            const std::string words = Lower(w.path + " " + w.tag);
            if (Avoided(words)) continue;
            double weight = 1.0;
            for (const char* good : {"claim", "get", "ok", "confirm", "continue", "start", "skip", "close"})
                if (words.find(good) != std::string::npos) weight = 10.0;
            paths.push_back(w.path);
            weights.push_back(weight);
        }
    if (paths.empty()) return Wait(1.0, "nothing to press on " + FormName(formId));
    return Press(ActionKind::Other, formId, paths[Pick(weights)], "unknown form");
}

size_t Policy::Pick(const std::vector<double>& weights) {
    double total = 0.0;
    for (double w : weights) total += w;
    double pick = Uniform(0.0, total);
    size_t i = 0;
    while (i + 1 < weights.size() && pick >= weights[i]) pick -= weights[i++];
    return i;
}

void Policy::Refused(const Action& action) {
    // A refused press of an errand ends its repeats (the button went grey, the dialog closed).
    if (_errand >= 0 && action.kind != ActionKind::Guide && action.kind != ActionKind::Hint) _shortfall = true;
}

}  // namespace QXGame::Bot
