/*
 * Carries out parsed presenter commands against a UiDriver and prints the results, for a prompt
 * and for script files alike. Both loops hand commands to CommandRunner::Execute, which runs one
 * through Run and then reports opened links and new toasts. After a command the loops ask
 * EndReason whether the app is stopping, since a command can succeed and still leave the game
 * quitting. A script ends at its first failure, while the shell prints it and prompts again. One
 * runner serves a whole run, played files included, because it remembers the last toast printed.
 */
#include "ScriptRunner.h"

#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PresenterGameViews.h"
#include "platform/kernel/Host.h"
#include "progression/guide/GuideManager.h"
#include "platform/sdk/SdkServices.h"
#include "ui/UIFormType.h"

namespace QXGame::App {

namespace {

// The switch has no default; the return after it covers a value outside the listed kinds.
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
        case WidgetKind::Reward: return "reward";
        case WidgetKind::Currency: return "coins";
        case WidgetKind::FlyIcon: return "flying";
        case WidgetKind::Figure: return "figure";
    }
    return "node";
}

// The scene is addressed with a reserved id that is not a form type, so it is answered before the
// type's name is looked up.
std::string FormLabel(int32_t formId) {
    if (formId == UiDriver::kSceneView) return "scene";
    return fmt::format("{} ({})", UIFormTypeText(formId), formId);
}

}  // namespace

CommandRunner::CommandRunner(UiDriver& driver, std::ostream& out) : _driver(driver), _out(out) {}

// The single way a refusal is reported. While ExpectFail holds failures the message is stored
// instead of printed, but the outcome is Failed either way, so callers need not know which mode is
// on.
CommandOutcome CommandRunner::Fail(const std::string& message) {
    if (_holdFailures) _heldFailure = message;
    else _out << "FAILED: " << Printable(message) << "\n";
    return CommandOutcome::Failed;
}

// Turns a time-moving call's result into an outcome. A step cut short because the app was told to
// stop is Stopped, not Failed, and is printed without "FAILED:", so `expect-fail` does not take an
// interruption for the refusal it wanted.
CommandOutcome CommandRunner::Stepped(const DriverResult& result) {
    if (result) return CommandOutcome::Ok;
    if (_driver.StopReason().empty()) return Fail(result.reason);
    _out << Printable(result.reason) << "\n";
    return CommandOutcome::Stopped;
}

// Empty while the run may go on. A stop reason from the driver comes before the game's own pending
// quit, so when both hold, the stop is the one reported.
std::string CommandRunner::EndReason() const {
    std::string why = _driver.StopReason();
    if (why.empty() && _driver.Host().Lifecycle().QuitPending()) why = "the game is quitting";
    return why;
}

// Runs the inner command through Execute, so its toasts and opened links are printed before the
// verdict. The hold must be lifted before the last line calls Fail, or that message would be
// stored and never shown.
CommandOutcome CommandRunner::ExpectFail(const Command& inner) {
    _holdFailures = true;
    _heldFailure.clear();
    const CommandOutcome r = Execute(inner);
    _holdFailures = false;
    if (r == CommandOutcome::Failed) {
        _out << "refused, as expected: " << Printable(_heldFailure) << "\n";
        return CommandOutcome::Ok;
    }
    // Quit and Stopped pass through unchanged: the run has to end, and neither says whether the
    // command would have been refused.
    if (r != CommandOutcome::Ok) return r;
    return Fail("expected the command to be refused; it was carried out");
}

void CommandRunner::PrintForms() {
    const std::vector<OpenFormInfo> forms = _driver.Forms();
    if (forms.empty()) {
        _out << "no forms open\n";
        return;
    }
    for (const OpenFormInfo& f : forms) {
        // A form gets at most one state note, and loading wins over closing, which wins over
        // opening. The count of flying icons is added separately, so a row may end " (opening) (3
        // icons flying)".
        _out << fmt::format("{:<10} #{:<4} {:>7} {}{}\n", Printable(f.group), f.serialId, f.formId, Printable(f.name),
                            (f.loading ? " (loading)"
                                       : (f.closing ? " (closing)" : (f.animationFinished ? "" : " (opening)"))) +
                                (f.flyingIcons > 0 ? fmt::format(" ({} icons flying)", f.flyingIcons) : std::string()));
    }
}

CommandOutcome CommandRunner::Show(int32_t formId) {
    std::optional<FormDescription> d = _driver.Describe(formId);
    if (!d) return Fail(_driver.WhyNotOpen(formId));
    _out << fmt::format("{} in {} #{}{}\n", FormLabel(formId), d->form.group, d->form.serialId,
                        d->form.animationFinished ? "" : " (opening)");
    for (const WidgetInfo& w : d->widgets) {
        // Plain nodes without a tag are left out of the listing to keep it short; a plain node
        // with a tag stays, because a command can name it.
        if (w.kind == WidgetKind::Node && w.tag.empty()) continue;
        std::string line = fmt::format("  {:<7} {}", KindName(w.kind), Printable(w.path));
        if (!w.tag.empty()) line += " [" + Printable(w.tag) + "]";
        // Hidden wins over transparent, so an inactive widget that is also transparent is marked
        // only as hidden.
        if (!w.active) line += " (hidden)";
        else if (w.transparent) line += " (transparent)";
        switch (w.kind) {
            case WidgetKind::Text: line += " \"" + Printable(w.text) + "\""; break;
            case WidgetKind::InputField: line += " \"" + Printable(w.text) + "\""; break;
            case WidgetKind::Toggle: line += w.isOn ? " on" : " off"; break;
            case WidgetKind::Slider: line += fmt::format(" {:g}", w.value); break;
            case WidgetKind::Image:
                line += w.sprite.empty() ? " (no sprite)" : " " + Printable(w.atlas + "/" + w.sprite);
                break;
            case WidgetKind::Badge: line += w.text.empty() ? " (none)" : " " + w.text; break;
            case WidgetKind::Progress: line += fmt::format(" {:.2f}", w.value); break;
            case WidgetKind::Countdown: line += " \"" + w.text + "\""; break;
            case WidgetKind::Figure: line += w.text.empty() ? " (empty)" : " " + Printable(w.text); break;
            case WidgetKind::Reward: line += " " + Printable(w.text) + (w.isOn ? " (claimed)" : ""); break;
            case WidgetKind::Currency: line += " " + Printable(w.text); break;
            case WidgetKind::FlyIcon:
                line += w.sprite.empty() ? " (no sprite)" : " " + Printable(w.atlas + "/" + w.sprite);
                break;
            default: break;
        }
        // Only the kinds a user can act on explain a refusal, and only while active, since
        // "(hidden)" already tells why an inactive one does not respond.
        if (w.kind == WidgetKind::Button || w.kind == WidgetKind::Toggle || w.kind == WidgetKind::Slider ||
            w.kind == WidgetKind::InputField) {
            if (!w.clickable && w.active) line += " - refused: " + Printable(w.refusal);
        }
        _out << line << "\n";
    }
    if (formId == GuideManager::GuideFormId)
        if (std::optional<std::string> finger = GuideFingerLine()) _out << "  finger  " << Printable(*finger) << "\n";
    if (formId == UiDriver::kSceneView)
        if (std::optional<std::string> camera = MapCameraPosition()) _out << "  camera  " << *camera << "\n";
    return CommandOutcome::Ok;
}

// The entry point for a parsed command. Links and toasts are collected after Run whatever its
// outcome, so a command that fails still shows what it caused, and ExpectFail gets the same
// reporting for its inner command by calling back into here.
CommandOutcome CommandRunner::Execute(const Command& c) {
    const CommandOutcome outcome = Run(c);
    for (const std::string& url : _driver.TakeOpenedUrls()) _out << "opened in the browser: " << url << "\n";
    // Each toast once, while it is up.
    for (const ToastLine& toast : ShownToasts()) {
        // A toast stays up over several commands, so the serial decides whether it is new. With 3
        // as the last one printed and toasts 3 and 4 up, only 4 is printed and the mark moves to
        // 4. This relies on ShownToasts listing the oldest first.
        if (toast.serial <= _lastToastSerial) continue;
        _out << "toast: " << Printable(toast.text) << "\n";
        _lastToastSerial = toast.serial;
    }
    return outcome;
}

// One case for each command kind. Refusals go through Fail and time-moving calls through Stepped,
// so `expect-fail` and a stop work the same way for all of them; a case that wrote its own failure
// text would get past the hold.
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
            // The four widget actions differ only in the driver call, so they share one result
            // check.
            DriverResult r;
            if (c.kind == CommandKind::Click) r = _driver.Click(c.formId, c.target);
            else if (c.kind == CommandKind::Toggle) r = _driver.Toggle(c.formId, c.target, c.on);
            else if (c.kind == CommandKind::Slide) r = _driver.Slide(c.formId, c.target, static_cast<float>(c.number));
            else r = _driver.Type(c.formId, c.target, c.text);
            if (!r) return Fail(r.reason);
            _out << "ok\n";
            return CommandOutcome::Ok;
        }
        case CommandKind::Drag: {
            const DriverResult r = c.camera ? _driver.DragCamera(c.dx, c.dy) : _driver.Drag(c.formId, c.target, c.dx, c.dy);
            if (!r) return Fail(r.reason);
            _out << "ok\n";
            return CommandOutcome::Ok;
        }
        case CommandKind::Back: {
            // BackResult is not tested for success below, so a stop already asked for has to be
            // caught before the key is sent. Stepped then finds the driver's stop reason set and
            // answers Stopped, not Failed.
            if (std::string why = _driver.StopReason(); !why.empty()) return Stepped({false, "stopped: " + why});
            const BackResult r = _driver.Back();
            std::string said;
            // Joins the three lists into one line, with a separator only once something has been
            // said, for example "closed A (12); opened B (15)". If all three are empty the line
            // reads "nothing happened".
            auto add = [&](const std::vector<OpenFormInfo>& forms, const char* verb) {
                for (const OpenFormInfo& f : forms)
                    said += fmt::format("{}{} {}", said.empty() ? "" : "; ", verb, FormLabel(f.formId));
            };
            add(r.closed, "closed");
            add(r.closing, "closing");
            add(r.opened, "opened");
            _out << "back key: " << (said.empty() ? std::string("nothing happened") : said) << "\n";
            return CommandOutcome::Ok;
        }
        case CommandKind::Wait:
            return Stepped(_driver.Wait(c.number));
        case CommandKind::Step:
            return Stepped(_driver.Step(c.frames));
        case CommandKind::UntilForm: {
            // Success is announced only on Ok; on any other outcome Stepped has already dealt with
            // the message.
            const CommandOutcome r = Stepped(_driver.UntilForm(c.formId, c.number));
            if (r == CommandOutcome::Ok) _out << FormLabel(c.formId) << " is open\n";
            return r;
        }
        case CommandKind::State: {
            std::optional<std::string> s = CurrentGameStateName();
            // The state, item and sound queries print "not available" and still return Ok, so they
            // do not end a script. The matching expect commands do fail in that case.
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
        case CommandKind::Sound: {
            std::optional<std::vector<SoundGroupLine>> groups = SoundGroups();
            if (!groups) {
                _out << "not available\n";
                return CommandOutcome::Ok;
            }
            for (const SoundGroupLine& g : *groups)
                _out << fmt::format("{:<24} {}\n", g.name, g.muted ? "muted" : "on");
            return CommandOutcome::Ok;
        }
        case CommandKind::Ad: {
            Platform::StandInSdks* sdks = Platform::StandInSdks::Current();
            if (!sdks) return Fail("the stand-in ad network is not available");
            using S = Platform::StandInAdSdk;
            if (c.target == "next-load") {
                // The words are matched in turn and the last choice takes whatever is left: here
                // anything but "ok" and "fail" becomes NoFill. A new outcome therefore needs its
                // own test ahead of the final branch.
                sdks->ads.ScriptLoads(c.text == "ok"     ? S::LoadOutcome::Ok
                                      : c.text == "fail" ? S::LoadOutcome::Fail
                                                         : S::LoadOutcome::NoFill,
                                      1, S::Kind::Rewarded);
            } else {
                sdks->ads.ScriptNextShow(c.text == "watched"        ? S::ShowOutcome::Watched
                                         : c.text == "closed-early" ? S::ShowOutcome::ClosedEarly
                                         : c.text == "fail"         ? S::ShowOutcome::Fail
                                                                    : S::ShowOutcome::NoFill);
            }
            _out << "ad network: " << c.target << " " << c.text << "\n";
            return CommandOutcome::Ok;
        }
        case CommandKind::ExpectMuted: {
            std::optional<std::vector<SoundGroupLine>> groups = SoundGroups();
            if (!groups) return Fail("the sound groups are not available");
            // Names are compared exactly. A group that is not in the list fails with its own
            // message, so a misspelt name cannot pass for a muted one.
            for (const SoundGroupLine& g : *groups)
                if (g.name == c.text)
                    return g.muted ? CommandOutcome::Ok : Fail("expected sound group " + c.text + " to be muted, it is on");
            return Fail("there is no sound group " + c.text);
        }
        case CommandKind::ExpectForm:
            if (!_driver.FindForm(c.formId)) return Fail("expected " + FormLabel(c.formId) + " to be open");
            return CommandOutcome::Ok;
        case CommandKind::ExpectNoForm: {
            // Only the id is compared, so a form that is still loading or closing counts as
            // present. To expect a form gone, a script must first step until its closing is over.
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
            if (!d) return Fail(_driver.WhyNotOpen(c.formId));
            // On the scene, the word "camera" means the map camera's position and is handled
            // before the widgets are searched. The match is on the formatted text, so "1.5 -2"
            // does not equal "1.50 -2.00".
            if (c.formId == UiDriver::kSceneView && c.target == "camera") {
                const std::optional<std::string> camera = MapCameraPosition();
                if (!camera) return Fail("the scene has no map camera");
                if (*camera == c.text) return CommandOutcome::Ok;
                return Fail(fmt::format("expected the map camera at \"{}\", it is at \"{}\"", c.text, *camera));
            }
            // Cells made from one template (the currency row, a reward list) share a path: any of
            // them showing the text passes.
            const WidgetInfo* first = nullptr;
            for (const WidgetInfo& w : d->widgets) {
                if (w.tag != c.target && w.path != c.target) continue;
                // Only kinds whose `text` is a shown value are compared. A target that matches
                // nothing but, say, a button or an image ends in "has no text" below, not in a
                // comparison with an empty string.
                if (w.kind != WidgetKind::Text && w.kind != WidgetKind::InputField && w.kind != WidgetKind::Badge &&
                    w.kind != WidgetKind::Countdown && w.kind != WidgetKind::Figure && w.kind != WidgetKind::Currency &&
                    w.kind != WidgetKind::Reward)
                    continue;
                if (w.text == c.text) return CommandOutcome::Ok;
                // Remembers the first cell that did not match, for the message only. With cells
                // "10" and "20" on one path, expecting "20" passes, while expecting "30" fails and
                // reports "10". The pointer refers into `d`, which outlives the loop.
                if (!first) first = &w;
            }
            if (first)
                return Fail(fmt::format("expected {} {} to show \"{}\", it shows \"{}\"", FormLabel(c.formId), c.target,
                                        c.text, first->text));
            return Fail(FormLabel(c.formId) + " has no text " + c.target);
        }
        case CommandKind::ExpectFail:
            return ExpectFail(*c.inner);
        case CommandKind::Pause: {
            const CommandOutcome r = Stepped(_driver.Pause(c.number));
            if (r == CommandOutcome::Ok) _out << fmt::format("back after {:g} s in the background\n", c.number);
            return r;
        }
        case CommandKind::Clipboard:
            // The `on` flag, not an empty `text`, tells setting from printing.
            if (c.on) {
                _driver.Host().Clipboard().Set(c.text);
                // This is the length in bytes, not characters: one "é" in UTF-8 counts as 2.
                _out << "the clipboard holds " << c.text.size() << " bytes\n";
            } else {
                _out << _driver.Host().Clipboard().Get() << "\n";
            }
            return CommandOutcome::Ok;
        case CommandKind::WaitNet: {
            const CommandOutcome r = Stepped(_driver.UntilNetIdle(c.number));
            if (r == CommandOutcome::Ok) _out << "no request pending\n";
            return r;
        }
        case CommandKind::Play:
            // A played file is named relative to a script's folder: RunScript plays it.
            return Fail("play runs only in a script file (--script)");
        case CommandKind::Help:
            _out << CommandHelp();
            return CommandOutcome::Ok;
        case CommandKind::Quit:
            // The caller delivers the quit to the game when the presenter returns.
            return CommandOutcome::Quit;
    }
    return CommandOutcome::Ok;
}

// The shell's way in, from raw text. A parse error becomes an ordinary failure, and a blank or
// comment line is Ok without reaching Execute, so it prints no toasts either.
CommandOutcome CommandRunner::ExecuteLine(std::string_view line) {
    ParsedLine p = ParseCommandLine(line);
    if (!p.error.empty()) return Fail(p.error);
    if (!p.command) return CommandOutcome::Ok;
    return Execute(*p.command);
}

namespace {

namespace fs = std::filesystem;

// A played file must be a script of the checked-in set: a .txt file inside a tests/scripts folder.
bool InsideScriptsFolder(const fs::path& file) {
    // Climbs from the file's own folder towards the root, where no relative part is left and the
    // loop ends. /w/tests/scripts/a/b.txt passes at its second step; /w/tests/data/scripts/b.txt
    // does not, because "scripts" must sit directly in "tests".
    for (fs::path at = file.parent_path(); at.has_relative_path(); at = at.parent_path())
        if (at.filename() == "scripts" && at.parent_path().filename() == "tests") return true;
    return false;
}

// `file` as named by the script `from` (relative to its folder), or none with the reason.
std::optional<fs::path> PlayedPath(std::string_view from, const std::string& file, std::string& error) {
    const fs::path named(file);
    // Joining an absolute path with `/` would drop the script's folder altogether, so such a name
    // is refused before the join.
    if (named.empty() || named.is_absolute()) {
        error = "play takes a path relative to the playing script's folder, not '" + file + "'";
        return std::nullopt;
    }
    std::error_code ec;
    // Symbolic links and ".." are resolved before the folder test, so that test judges where the
    // file really is. From tests/scripts/a.txt, "../x.txt" resolves to tests/x.txt and is turned
    // down below. The error_code forms report trouble through `ec` rather than by throwing.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(from), ec).parent_path() / named, ec);
    if (ec || !fs::is_regular_file(resolved, ec)) {
        error = "play: there is no script " + file;
        return std::nullopt;
    }
    if (resolved.extension() != ".txt" || !InsideScriptsFolder(resolved)) {
        error = "play: " + file + " is not a .txt script inside tests/scripts";
        return std::nullopt;
    }
    return resolved;
}

// What running a file's lines came to.
enum class LinesEnd { Done, Passed, Failed };

// Runs one file's lines, calling itself for `play`. Done means the lines ran out and a playing
// script carries on; Passed and Failed end the whole run, outer file included. An empty
// `playedFrom` marks the outermost script.
LinesEnd RunLines(UiDriver& driver, CommandRunner& runner, std::istream& script, std::ostream& out,
                  std::string_view scriptName, std::string_view playedFrom) {
    std::string line;
    int number = 0;
    // Where a stop is reported: the line, and for a played file the line that played it.
    auto at = [&](int n) {
        std::string where = fmt::format("{}:{}", scriptName, n);
        if (!playedFrom.empty()) where += fmt::format(" (played from {})", playedFrom);
        return where;
    };
    while (std::getline(script, line)) {
        // Counted before blank and comment lines are skipped, so a reported number matches the
        // line in the file.
        ++number;
        ParsedLine p = ParseCommandLine(line);
        if (!p.error.empty()) {
            out << fmt::format("{}: {}\nFAILED: {}\n", at(number), Printable(line), Printable(p.error));
            return LinesEnd::Failed;
        }
        if (!p.command) continue;
        out << "> " << Printable(line) << "\n";
        if (p.command->kind == CommandKind::Play) {
            std::string error;
            std::optional<fs::path> file;
            // A non-empty `playedFrom` means this file is itself being played. Refusing here keeps
            // the recursion one level deep, so a file that plays itself cannot loop.
            if (!playedFrom.empty()) error = "play: a played script cannot play another (one level only)";
            else file = PlayedPath(scriptName, p.command->text, error);
            std::ifstream played;
            if (file) {
                played.open(*file);
                if (!played) error = "play: cannot read " + p.command->text;
            }
            if (!error.empty()) {
                out << "FAILED: " << Printable(error) << "\n" << at(number) << ": the script stops here\n";
                return LinesEnd::Failed;
            }
            // This name is for messages only; the file was opened by its resolved path. It follows
            // the outer script's spelling: tests/scripts/a.txt playing "sub/../b.txt" reports
            // tests/scripts/b.txt.
            const std::string name = (fs::path(scriptName).parent_path() / p.command->text).lexically_normal().string();
            // The same runner is passed down, so a toast already printed by the outer script is
            // not printed again in the played one.
            const LinesEnd r = RunLines(driver, runner, played, out, name, at(number));
            // Passed is handed up as well as Failed: a `quit` in a played file ends the script
            // that played it, and the lines after the `play` are not run.
            if (r != LinesEnd::Done) return r;
            out << "played " << Printable(p.command->text) << "\n";
            continue;
        }
        const CommandOutcome r = runner.Execute(*p.command);
        if (r == CommandOutcome::Quit) return LinesEnd::Passed;
        // Asked after successful commands too, because a click can return Ok and still leave a
        // quit pending. Without this the script would go on sending commands to a game that is
        // leaving.
        if (std::string why = runner.EndReason(); !why.empty()) {
            // The game asked to quit (its exit dialog): the script ends as with `quit`.
            if (!driver.StopAsked()) {
                out << fmt::format("{}: {}; the script ends here\n", at(number), why);
                return LinesEnd::Passed;
            }
            out << fmt::format("{}: stopped ({}); the script ends here\n", at(number), why);
            return LinesEnd::Failed;
        }
        if (r == CommandOutcome::Failed) {
            out << fmt::format("{}: the script stops here\n", at(number));
            return LinesEnd::Failed;
        }
    }
    return LinesEnd::Done;
}

}  // namespace

// Both Done and Passed give exit code 0, so a script that ends by `quit` counts as a success; only
// Failed gives 1.
int RunScript(UiDriver& driver, std::istream& script, std::ostream& out, std::string_view scriptName) {
    CommandRunner runner(driver, out);
    return RunLines(driver, runner, script, out, scriptName, {}) == LinesEnd::Failed ? 1 : 0;
}

// Reads commands until `quit`, the end of input, or a reason to end from the runner. A failed
// command is printed and the prompt comes back, and the return value is 0 however the shell ends,
// unlike RunScript.
int RunTextShell(UiDriver& driver, std::istream& in, std::ostream& out) {
    CommandRunner runner(driver, out);
    out << "agency text shell; 'help' lists the commands. Open forms:\n";
    runner.PrintForms();
    std::string line;
    while (true) {
        // The prompt has no newline, so it is flushed by hand to be visible before the read
        // blocks.
        out << "agency> " << std::flush;
        if (!std::getline(in, line)) {
            // Ctrl-C at the prompt ends the read (the app's handler does not restart it).
            if (driver.StopAsked()) out << "\nleaving: a stop was asked for\n";
            break;
        }
        if (runner.ExecuteLine(line) == CommandOutcome::Quit) break;
        // Looked at after the command's output is printed, so the reason for leaving is the last
        // line shown.
        if (std::string why = runner.EndReason(); !why.empty()) {
            out << "leaving: " << why << "\n";
            break;
        }
    }
    return 0;
}

}  // namespace QXGame::App
