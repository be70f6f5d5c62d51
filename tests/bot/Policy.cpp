// What the bot presses: the guide's finger first, then what can be claimed, then what moves the
// game on (upgrades, hires, broadcasts, draws, investments, missions' Go buttons), then closing
// dialogs and switching tabs; all seen as a player sees them, through the driver.
#include <algorithm>
#include <cctype>

#include "Bot.h"
#include "progression/guide/GuideManager.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace QXGame::Bot {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Has(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.find(w) != std::string::npos) return true;
    return false;
}

struct Rule {
    ActionKind kind;
    double weight;
    std::initializer_list<const char*> words;
};

// First match wins; the words are parts of node paths, binding tags and button texts.
const Rule kRules[] = {
    {ActionKind::Claim, 12.0, {"claim", "receive", "collect", "reward", "get", "gift"}},
    {ActionKind::Upgrade, 7.0, {"upgrade", "levelup", "level up"}},
    {ActionKind::Hire, 7.0, {"hire", "staff", "recruit"}},
    {ActionKind::Broadcast, 7.0, {"live", "broadcast", "stream", "onair"}},
    {ActionKind::Draw, 6.0, {"draw", "card", "scout"}},
    {ActionKind::Invest, 6.0, {"invest", "dispatch"}},
    {ActionKind::Go, 5.0, {"go", "start", "unlock", "skip", "next", "continue"}},
    {ActionKind::Confirm, 4.0, {"confirm", "ok", "yes", "sure", "select", "choose"}},
    {ActionKind::Close, 3.0, {"close", "back", "return", "cancel", "mask", "exit", "no"}},
    {ActionKind::Tab, 2.0, {"tab", "toggle", "page", "entry", "btn", "button"}},
};

// What a player has no reason to press while playing: the developers' panel and buttons that
// leave the game, open a browser or pay real money.
bool Avoided(const std::string& text) {
    return Has(text, {"gm", "debug", "quit", "exitgame", "privacy", "terms", "feedback", "rate", "buy", "purchase",
                      "pay", "iap", "restore", "contact", "link", "url", "delete", "reset", "rename", "name",
                      "language", "mute", "sound", "music", "vibrat", "setting"});
}

}  // namespace

const char* ActionKindName(ActionKind kind) {
    switch (kind) {
        case ActionKind::Guide: return "guide";
        case ActionKind::Claim: return "claim";
        case ActionKind::Upgrade: return "upgrade";
        case ActionKind::Hire: return "hire";
        case ActionKind::Broadcast: return "broadcast";
        case ActionKind::Draw: return "draw";
        case ActionKind::Invest: return "invest";
        case ActionKind::Go: return "go";
        case ActionKind::Confirm: return "confirm";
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

std::vector<Action> Policy::Candidates(UiDriver& driver) const {
    std::vector<Action> out;
    std::vector<int32_t> forms;
    for (const OpenFormInfo& f : driver.Forms())
        if (!f.loading && !f.closing && std::find(forms.begin(), forms.end(), f.formId) == forms.end())
            forms.push_back(f.formId);
    forms.push_back(UiDriver::kSceneView);
    for (int32_t formId : forms) {
        const std::optional<FormDescription> d = driver.Describe(formId);
        if (!d) continue;
        const std::string formName = formId == UiDriver::kSceneView ? "scene" : d->form.name;
        for (size_t i = 0; i < d->widgets.size(); ++i) {
            const WidgetInfo& w = d->widgets[i];
            if ((w.kind != WidgetKind::Button && w.kind != WidgetKind::Toggle) || !w.active || !w.clickable) continue;
            if (w.kind == WidgetKind::Toggle && w.isOn) continue;
            // A button's words: its path, its tag and the first text under it.
            std::string words = Lower(w.path + " " + w.tag);
            for (size_t j = i + 1; j < d->widgets.size() && d->widgets[j].path.rfind(w.path + "/", 0) == 0; ++j)
                if (d->widgets[j].kind == WidgetKind::Text && d->widgets[j].active) {
                    words += " " + Lower(d->widgets[j].text);
                    break;
                }
            // Pools hold the templates of list cells, never shown.
            if (w.path.rfind("Pool/", 0) == 0 || w.path.find("/Pool/") != std::string::npos) continue;
            if (Avoided(Lower(formName)) || Avoided(words)) continue;
            Action a;
            a.formId = formId;
            a.target = w.path;
            a.label = formName + " " + w.path;
            a.kind = ActionKind::Other;
            a.weight = 1.0;
            for (const Rule& r : kRules)
                if (Has(words, r.words)) {
                    a.kind = w.kind == WidgetKind::Toggle ? ActionKind::Tab : r.kind;
                    a.weight = w.kind == WidgetKind::Toggle ? 2.0 : r.weight;
                    break;
                }
            // Tags and tips only explain themselves.
            if (Has(Lower(w.path), {"tag", "tips", "/info"})) a.weight = 0.1;
            // The guide's own form: whatever it offers moves the guide on.
            if (formId == GuideManager::GuideFormId) {
                a.kind = ActionKind::Guide;
                a.weight = 50.0;
            }
            out.push_back(std::move(a));
        }
    }
    return out;
}

std::optional<Action> Policy::Choose(UiDriver& driver) {
    // The finger of a guide (its form is up): the player presses what it points at.
    bool guideUp = false;
    for (const OpenFormInfo& f : driver.Forms()) guideUp = guideUp || (f.formId == GuideManager::GuideFormId && !f.loading);
    if (std::optional<GuidePointing> p = guideUp ? GuideManager::Pointing() : std::nullopt) {
        Action a;
        a.kind = ActionKind::Guide;
        a.formId = p->formId != 0 ? p->formId : UiDriver::kSceneView;
        a.target = p->buttonPath.empty() ? p->targetPath : p->buttonPath;
        a.label = std::string(p->formId != 0 ? UIFormTypeName(p->formId) : "scene") + " " + a.target + " (finger)";
        _sawClickable = true;
        return a;
    }
    std::vector<Action> all = Candidates(driver);
    _sawClickable = !all.empty();
    if (all.empty()) return std::nullopt;
    // Nothing but idle presses on offer (a broadcast running, say): mostly let time pass.
    double best = 0.0;
    for (const Action& a : all) best = std::max(best, a.weight);
    if (best < 2.0 && Chance(0.6)) return std::nullopt;
    double total = 0.0;
    for (Action& a : all) {
        const auto it = _futile.find(a.label);
        if (it != _futile.end()) a.weight *= 0.05;
        total += a.weight;
    }
    for (auto it = _futile.begin(); it != _futile.end();) it = --it->second <= 0 ? _futile.erase(it) : std::next(it);
    double pick = Uniform(0.0, total);
    for (Action& a : all) {
        if (pick < a.weight) return a;
        pick -= a.weight;
    }
    return all.back();
}

void Policy::Futile(const Action& action) {
    if (action.kind != ActionKind::Guide) _futile[action.label] = 40;
}

}  // namespace QXGame::Bot
