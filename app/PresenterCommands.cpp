/*
 * Turns one line of text into a Command for the shell or a script to run; nothing is executed
 * here. ParseCommandLine cuts off a comment, splits the rest with SplitWords, finds the command in
 * the Syntaxes table and converts each word by the name of its argument there. Arguments that take
 * free text are read again from the raw line by RestOfLine, because splitting loses the spacing.
 * The same table produces the usage errors and the command list of CommandHelp. Printable stands
 * apart: it makes text fit to show on one line.
 */
#include "PresenterCommands.h"

#include <fmt/core.h>

#include <charconv>
#include <cmath>
#include <map>

#include "platform/kernel/TextEncoding.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace QXGame::App {

namespace {

// The argument names do two jobs: Usage prints them, and ParseCommandLine compares them to choose
// the conversion. A new name therefore needs a branch there as well as an entry in the table.
struct Syntax {
    CommandKind kind;
    // Words after the command name, as the usage names them.
    std::vector<std::string_view> args;
    // The last argument takes the rest of the line.
    bool restIsText = false;
};

// Built once, on the first call. The string_view keys and arguments point at literals, so they
// stay valid for the whole run, and the map's order makes the help alphabetical.
const std::map<std::string_view, Syntax>& Syntaxes() {
    static const std::map<std::string_view, Syntax> syntaxes = {
        {"forms", {CommandKind::Forms, {}}},
        {"show", {CommandKind::Show, {"FORM"}}},
        {"click", {CommandKind::Click, {"FORM", "TAG"}}},
        {"toggle", {CommandKind::Toggle, {"FORM", "TAG", "on|off"}}},
        {"slide", {CommandKind::Slide, {"FORM", "TAG", "VALUE"}}},
        {"type", {CommandKind::Type, {"FORM", "TAG", "TEXT"}, true}},
        {"drag", {CommandKind::Drag, {"FORM", "TAG", "DX", "DY"}}},
        {"back", {CommandKind::Back, {}}},
        {"wait", {CommandKind::Wait, {"SECONDS"}}},
        {"step", {CommandKind::Step, {"N"}}},
        {"until-form", {CommandKind::UntilForm, {"FORM", "SECONDS"}}},
        {"state", {CommandKind::State, {}}},
        {"items", {CommandKind::Items, {}}},
        {"sound", {CommandKind::Sound, {}}},
        {"expect-form", {CommandKind::ExpectForm, {"FORM"}}},
        {"expect-no-form", {CommandKind::ExpectNoForm, {"FORM"}}},
        {"expect-state", {CommandKind::ExpectState, {"NAME"}}},
        {"expect-text", {CommandKind::ExpectText, {"FORM", "TAG", "TEXT"}, true}},
        {"expect-muted", {CommandKind::ExpectMuted, {"GROUP"}}},
        {"expect-fail", {CommandKind::ExpectFail, {"COMMAND"}, true}},
        {"pause", {CommandKind::Pause, {"SECONDS"}}},
        {"clipboard", {CommandKind::Clipboard, {}, true}},
        {"ad", {CommandKind::Ad, {"next-load|next-show", "OUTCOME"}}},
        {"wait-net", {CommandKind::WaitNet, {"SECONDS"}}},
        {"play", {CommandKind::Play, {"FILE"}}},
        {"help", {CommandKind::Help, {}}},
        {"quit", {CommandKind::Quit, {}}},
    };
    return syntaxes;
}

std::string Usage(std::string_view name, const Syntax& syntax) {
    std::string u(name);
    for (std::string_view a : syntax.args) {
        u += ' ';
        u += a;
    }
    return u;
}

// The whole word must be the number, so "5s" fails. from_chars also accepts "inf" and "nan", which
// isfinite turns away.
bool ParseSeconds(const std::string& word, double& out) {
    const char* b = word.data();
    const char* e = b + word.size();
    auto [end, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && end == e && std::isfinite(out) && out >= 0.0;
}

// Like ParseSeconds, but negative values pass, as a drag to the left or a slider may need them.
bool ParseFloat(const std::string& word, double& out) {
    const char* b = word.data();
    const char* e = b + word.size();
    auto [end, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && end == e && std::isfinite(out);
}

// The rest of the line after `count` words, as typed (one quoted word is unquoted).
std::string RestOfLine(std::string_view line, size_t count) {
    // Scans the raw line so that blanks inside the text survive: for "type 5 name Ann  Lee" with
    // count 3, the words type, 5 and name are skipped and "Ann  Lee" keeps both its blanks.
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    for (size_t w = 0; w < count; ++w) {
        skipBlanks();
        bool quoted = false;
        while (i < line.size()) {
            const char c = line[i];
            // An escaped character is skipped as a pair, so that \" does not end the quoted part;
            // word ends must fall where SplitWords puts them.
            if (quoted && c == '\\' && i + 1 < line.size()) {
                i += 2;
                continue;
            }
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == ' ' || c == '\t')) break;
            ++i;
        }
    }
    skipBlanks();
    std::string_view rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    std::vector<std::string> words;
    std::string error;
    // Quotes are removed only when the rest is a single word: "a b" in quotes gives a b, while "a"
    // "b" stays as typed, quotes included.
    if (!rest.empty() && rest.front() == '"' && SplitWords(rest, words, error) && words.size() == 1)
        return words.front();
    return std::string(rest);
}

}  // namespace

// Quotes may open inside a word and do not end it: ab"c d" is the one word abc d. On failure,
// words still holds what came before the unclosed quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string current;
    // Kept apart from current being empty, so that "" counts as a word; that is how a line passes
    // an empty text.
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                current += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        // The carriage return counts as a blank, so lines of a file with CRLF endings split the
        // same way.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(std::move(current));
            // The moved-from string has no specified content, so it is cleared before the next
            // word.
            current.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else {
            current += c;
            inWord = true;
        }
    }
    // ScriptHeaderOptions puts this text after "has an", so it has to stay a noun phrase.
    if (quoted) {
        error = "unclosed quote";
        return false;
    }
    if (inWord) words.push_back(std::move(current));
    return true;
}

// There are three outcomes: an error, a command, or neither for a blank or comment line. Callers
// have to tell the last one apart.
ParsedLine ParseCommandLine(std::string_view line) {
    ParsedLine out;
    // A comment starts at a '#' that begins a word outside quotes.
    {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
            if (!quoted && line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                // The line itself is shortened, so the later RestOfLine calls do not see the
                // comment either.
                line = line.substr(0, i);
                break;
            }
        }
    }
    std::vector<std::string> words;
    if (!SplitWords(line, words, out.error)) return out;
    if (words.empty()) return out;

    auto it = Syntaxes().find(words[0]);
    if (it == Syntaxes().end()) {
        out.error = "unknown command '" + words[0] + "' (help lists them)";
        return out;
    }
    // The camera's drag names no form.
    if (words[0] == "drag" && words.size() == 4 && words[1] == "camera") words.insert(words.begin() + 1, "camera");
    // By now "drag camera 10 5" has become drag camera camera 10 5, so its four arguments line up
    // with FORM TAG DX DY. Only the words changed, not the line, which is harmless because drag
    // has no argument that RestOfLine reads.
    const Syntax& syntax = it->second;
    const size_t given = words.size() - 1;
    const size_t wanted = syntax.args.size();
    // With restIsText the last argument may span several words, so only too few is an error;
    // clipboard names no argument and accepts none or many.
    if (given < wanted || (!syntax.restIsText && given > wanted)) {
        out.error = "usage: " + Usage(it->first, syntax);
        return out;
    }

    Command cmd;
    cmd.kind = syntax.kind;
    size_t next = 1;
    // Arguments are converted from left to right, and some depend on earlier ones: TAG looks at
    // the camera flag and OUTCOME at the target. The special cases of FORM and TAG must stay ahead
    // of the general branches.
    for (std::string_view a : syntax.args) {
        const std::string& word = words[next];
        if (a == "FORM" && cmd.kind == CommandKind::Drag && word == "camera" && words.size() == 5 &&
            words[2] == "camera") {
            cmd.camera = true;
        } else if (a == "TAG" && cmd.camera) {
        } else if (a == "FORM" && word == "scene") {
            cmd.formId = UiDriver::kSceneView;
        } else if (a == "FORM") {
            std::optional<int32_t> id = ParseUIFormType(word);
            if (!id) {
                out.error = "unknown form '" + word + "': give a form id or a UIFormType name";
                return out;
            }
            cmd.formId = *id;
        } else if (a == "TAG") {
            cmd.target = word;
        } else if (a == "NAME" || a == "GROUP" || a == "FILE") {
            cmd.text = word;
        } else if (a == "on|off") {
            if (word != "on" && word != "off") {
                out.error = "toggle takes on or off, not '" + word + "'";
                return out;
            }
            cmd.on = word == "on";
        } else if (a == "SECONDS") {
            if (!ParseSeconds(word, cmd.number)) {
                out.error = "'" + word + "' is not a number of seconds";
                return out;
            }
        } else if (a == "DX" || a == "DY") {
            double v = 0;
            // Limits a drag to 100000 pixels either way.
            if (!ParseFloat(word, v) || std::fabs(v) > 100000.0) {
                out.error = "'" + word + "' is not a number of pixels";
                return out;
            }
            (a == "DX" ? cmd.dx : cmd.dy) = static_cast<float>(v);
        } else if (a == "VALUE") {
            if (!ParseFloat(word, cmd.number)) {
                out.error = "'" + word + "' is not a number";
                return out;
            }
        } else if (a == "N") {
            const char* b = word.data();
            auto [end, ec] = std::from_chars(b, b + word.size(), cmd.frames);
            // Zero frames is accepted; a count too large for the field fails through the error
            // code.
            if (ec != std::errc() || end != b + word.size() || cmd.frames < 0) {
                out.error = "'" + word + "' is not a frame count";
                return out;
            }
        } else if (a == "next-load|next-show") {
            if (word != "next-load" && word != "next-show") {
                out.error = "ad takes next-load or next-show, not '" + word + "'";
                return out;
            }
            cmd.target = word;
        } else if (a == "OUTCOME") {
            // The word before chose load or show, and each has its own outcomes: "ok" fits only a
            // load, "watched" only a show.
            const bool load = cmd.target == "next-load";
            const bool known = load ? (word == "ok" || word == "fail" || word == "no-fill")
                                    : (word == "watched" || word == "closed-early" || word == "fail" || word == "no-fill");
            if (!known) {
                out.error = load ? "ad next-load takes ok, fail or no-fill" : "ad next-show takes watched, closed-early, fail or no-fill";
                return out;
            }
            cmd.text = word;
        } else if (a == "TEXT") {
            // Here next is both the index of this argument and the number of words before it, the
            // command name included, which is the count RestOfLine skips.
            cmd.text = RestOfLine(line, next);
        } else if (a == "COMMAND") {
            const std::string rest = RestOfLine(line, next);
            // A mistake in the inner command makes the whole line a parse error; it does not count
            // as the expected failure.
            ParsedLine inner = ParseCommandLine(rest);
            if (!inner.error.empty()) {
                out.error = inner.error;
                return out;
            }
            if (inner.command->kind == CommandKind::ExpectFail) {
                out.error = "expect-fail takes one command, not another expect-fail";
                return out;
            }
            cmd.inner = std::make_shared<const Command>(std::move(*inner.command));
        }
        ++next;
    }
    // The device clipboard: `clipboard TEXT` sets it (the rest of the line), `clipboard` prints it.
    if (cmd.kind == CommandKind::Clipboard) {
        // The flag separates setting from printing: clipboard "" sets an empty text, while
        // clipboard alone prints.
        cmd.on = given > 0;
        if (cmd.on) cmd.text = RestOfLine(line, 1);
    }
    out.command = cmd;
    return out;
}

std::string CommandHelp() {
    std::string h = "commands:\n";
    // These lines follow the table by themselves; the prose below is written by hand and has to be
    // kept in step with it.
    for (const auto& [name, syntax] : Syntaxes()) h += "  " + Usage(name, syntax) + "\n";
    h += "drag camera DX DY drags the scene's camera (the business map); show scene ends with its\n"
         "position, and expect-text scene camera \"X Y\" checks it.\n"
         "FORM is a form id or its UIFormType name, or scene (the business map); TAG a binding tag or a node\n"
         "path under the form (under scene: the path from the scene's root, as show scene lists it).\n"
         "sound lists the sound groups (Music, Sound, UISound, Dubbing), on or muted; expect-muted GROUP\n"
         "passes when that group is muted.\n"
         "clipboard TEXT sets the device clipboard (the rest of the line); clipboard alone prints it.\n"
         "ad next-load ok|fail|no-fill sets how the stand-in ad network answers the next ad load; ad next-show\n"
         "watched|closed-early|fail|no-fill how the next rewarded video ends (no-fill: none is loaded).\n"
         "wait-net SECONDS plays on at the pace of real time until no HTTP request is pending, failing\n"
         "after SECONDS of real time.\n"
         "play FILE (in a script file only) runs the commands of another .txt file under tests/scripts,\n"
         "named relative to the playing script's folder; a played file cannot play another.\n"
         "One command moves at most 30 days of game time.\n";
    return h;
}

// For display only: a backslash in the text is not escaped, so a typed \n and a real newline look
// alike in the result.
std::string Printable(std::string_view text) {
    // The C1 test below relies on valid UTF-8, where 0xC2 is always followed by a continuation
    // byte.
    const std::string valid = Platform::ToValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (size_t i = 0; i < valid.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters below 0x20.
        const auto c = static_cast<unsigned char>(valid[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        // U+0080..U+009F, the C1 controls (CSI among them), are 0xC2 0x80..0x9F in UTF-8.
        else if (c == 0xc2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9f) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(valid[i + 1]));
            ++i;
        } else out += valid[i];
    }
    return out;
}

}  // namespace QXGame::App
