#include "ScriptRunner.h"

#include <fmt/core.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "PresenterGameViews.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace QXGame::App {

namespace {

const char* KindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Node: return "node";
        case WidgetKind::Text: return "text";
        case WidgetKind::Button: return "button";
        case WidgetKind::Toggle: return "toggle";
        case WidgetKind::Slider: return "slider";
        case WidgetKind::InputField: return "input";
        case WidgetKind::Image: return "image";
        case WidgetKind::Badge: return "badge";
        case WidgetKind::Progress: return "bar";
        case WidgetKind::Countdown: return "timer";
    }
    return "node";
}

std::string FormLabel(int32_t formId) { return fmt::format("{} ({})", UIFormTypeText(formId), formId); }

}  // namespace

CommandRunner::CommandRunner(UiDriver& driver, std::ostream& out) : _driver(driver), _out(out) {}

CommandOutcome CommandRunner::Fail(const std::string& message) {
    _out << "FAILED: " << message << "\n";
    return CommandOutcome::Failed;
}

void CommandRunner::PrintForms() {
    const std::vector<OpenFormInfo> forms = _driver.Forms();
    if (forms.empty()) {
        _out << "no forms open\n";
        return;
    }
    for (const OpenFormInfo& f : forms) {
        _out << fmt::format("{:<10} #{:<4} {:>7} {}{}\n", f.group, f.serialId, f.formId, f.name,
                            f.loading ? " (loading)" : (f.animationFinished ? "" : " (opening)"));
    }
}

CommandOutcome CommandRunner::Show(int32_t formId) {
    std::optional<FormDescription> d = _driver.Describe(formId);
    if (!d) return Fail(FormLabel(formId) + " is not open");
    _out << fmt::format("{} in {} #{}{}\n", FormLabel(formId), d->form.group, d->form.serialId,
                        d->form.animationFinished ? "" : " (opening)");
    for (const WidgetInfo& w : d->widgets) {
        if (w.kind == WidgetKind::Node && w.tag.empty()) continue;
        std::string line = fmt::format("  {:<7} {}", KindName(w.kind), w.path);
        if (!w.tag.empty()) line += " [" + w.tag + "]";
        if (!w.active) line += " (hidden)";
        switch (w.kind) {
            case WidgetKind::Text: line += " \"" + w.text + "\""; break;
            case WidgetKind::InputField: line += " \"" + w.text + "\""; break;
            case WidgetKind::Toggle: line += w.isOn ? " on" : " off"; break;
            case WidgetKind::Slider: line += fmt::format(" {:g}", w.value); break;
            case WidgetKind::Image:
                line += w.sprite.empty() ? " (no sprite)" : " " + w.atlas + "/" + w.sprite;
                break;
            case WidgetKind::Badge: line += w.text.empty() ? " (none)" : " " + w.text; break;
            case WidgetKind::Progress: line += fmt::format(" {:.2f}", w.value); break;
            case WidgetKind::Countdown: line += " \"" + w.text + "\""; break;
            default: break;
        }
        if (w.kind == WidgetKind::Button || w.kind == WidgetKind::Toggle || w.kind == WidgetKind::Slider ||
            w.kind == WidgetKind::InputField) {
            if (!w.clickable && w.active) line += " - refused: " + w.refusal;
        }
        _out << line << "\n";
    }
    return CommandOutcome::Ok;
}

CommandOutcome CommandRunner::Execute(const Command& c) {
    const CommandOutcome outcome = Run(c);
    for (const std::string& url : _driver.TakeOpenedUrls()) _out << "opened in the browser: " << url << "\n";
    return outcome;
}

CommandOutcome CommandRunner::Run(const Command& c) {
    switch (c.kind) {
        case CommandKind::Forms:
            PrintForms();
            return CommandOutcome::Ok;
        case CommandKind::Show:
            return Show(c.formId);
        case CommandKind::Click:
        case CommandKind::Toggle:
        case CommandKind::Slide:
        case CommandKind::Type: {
            DriverResult r;
            if (c.kind == CommandKind::Click) r = _driver.Click(c.formId, c.target);
            else if (c.kind == CommandKind::Toggle) r = _driver.Toggle(c.formId, c.target, c.on);
            else if (c.kind == CommandKind::Slide) r = _driver.Slide(c.formId, c.target, static_cast<float>(c.number));
            else r = _driver.Type(c.formId, c.target, c.text);
            if (!r) return Fail(r.reason);
            _out << "ok\n";
            return CommandOutcome::Ok;
        }
        case CommandKind::Back:
            _driver.Back();
            _driver.Step(1);
            _out << "back key\n";
            return CommandOutcome::Ok;
        case CommandKind::Wait:
            _driver.Wait(c.number);
            return CommandOutcome::Ok;
        case CommandKind::Step:
            _driver.Step(c.frames);
            return CommandOutcome::Ok;
        case CommandKind::UntilForm:
            if (!_driver.UntilForm(c.formId, c.number))
                return Fail(fmt::format("{} did not open within {:g} s", FormLabel(c.formId), c.number));
            _out << FormLabel(c.formId) << " is open\n";
            return CommandOutcome::Ok;
        case CommandKind::State: {
            std::optional<std::string> s = CurrentGameStateName();
            _out << (s ? *s : std::string("not available")) << "\n";
            return CommandOutcome::Ok;
        }
        case CommandKind::Items: {
            std::optional<std::vector<ItemLine>> items = ItemCounts();
            if (!items) {
                _out << "not available\n";
                return CommandOutcome::Ok;
            }
            for (const ItemLine& i : *items) _out << fmt::format("{:<24} {}\n", i.name, i.count);
            return CommandOutcome::Ok;
        }
        case CommandKind::ExpectForm:
            if (!_driver.FindForm(c.formId)) return Fail("expected " + FormLabel(c.formId) + " to be open");
            return CommandOutcome::Ok;
        case CommandKind::ExpectNoForm: {
            for (const OpenFormInfo& f : _driver.Forms())
                if (f.formId == c.formId)
                    return Fail("expected " + FormLabel(c.formId) + (f.loading ? " not to be loading" : " to be closed"));
            return CommandOutcome::Ok;
        }
        case CommandKind::ExpectState: {
            std::optional<std::string> s = CurrentGameStateName();
            if (!s) return Fail("the game state is not available");
            if (*s != c.text) return Fail("expected state " + c.text + ", the state is " + *s);
            return CommandOutcome::Ok;
        }
        case CommandKind::ExpectText: {
            std::optional<FormDescription> d = _driver.Describe(c.formId);
            if (!d) return Fail(FormLabel(c.formId) + " is not open");
            for (const WidgetInfo& w : d->widgets) {
                if (w.tag != c.target && w.path != c.target) continue;
                if (w.kind != WidgetKind::Text && w.kind != WidgetKind::InputField && w.kind != WidgetKind::Badge &&
                    w.kind != WidgetKind::Countdown)
                    continue;
                if (w.text == c.text) return CommandOutcome::Ok;
                return Fail(fmt::format("expected {} {} to show \"{}\", it shows \"{}\"", FormLabel(c.formId), c.target,
                                        c.text, w.text));
            }
            return Fail(FormLabel(c.formId) + " has no text " + c.target);
        }
        case CommandKind::Pause:
            _driver.Pause(c.number);
            _out << fmt::format("back after {:g} s in the background\n", c.number);
            return CommandOutcome::Ok;
        case CommandKind::Help:
            _out << CommandHelp();
            return CommandOutcome::Ok;
        case CommandKind::Quit:
            // The caller delivers the quit to the game when the presenter returns.
            return CommandOutcome::Quit;
    }
    return CommandOutcome::Ok;
}

CommandOutcome CommandRunner::ExecuteLine(std::string_view line) {
    ParsedLine p = ParseCommandLine(line);
    if (!p.error.empty()) return Fail(p.error);
    if (!p.command) return CommandOutcome::Ok;
    return Execute(*p.command);
}

int RunScript(UiDriver& driver, std::istream& script, std::ostream& out, std::string_view scriptName) {
    CommandRunner runner(driver, out);
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        ParsedLine p = ParseCommandLine(line);
        if (!p.error.empty()) {
            out << fmt::format("{}:{}: {}\nFAILED: {}\n", scriptName, number, line, p.error);
            return 1;
        }
        if (!p.command) continue;
        out << "> " << line << "\n";
        const CommandOutcome r = runner.Execute(*p.command);
        if (r == CommandOutcome::Failed) {
            out << fmt::format("{}:{}: the script stops here\n", scriptName, number);
            return 1;
        }
        if (r == CommandOutcome::Quit) return 0;
    }
    return 0;
}

int RunTextShell(UiDriver& driver, std::istream& in, std::ostream& out) {
    CommandRunner runner(driver, out);
    out << "agency text shell; 'help' lists the commands.\n";
    std::string line;
    while (true) {
        out << "agency> " << std::flush;
        if (!std::getline(in, line)) break;
        if (runner.ExecuteLine(line) == CommandOutcome::Quit) break;
    }
    return 0;
}

}  // namespace QXGame::App
