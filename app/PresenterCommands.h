#pragma once
// The text presenter's command language, shared by the interactive shell and `--script` files.
// One command a line; '#' starts a comment; words are split at blanks, and a word may be quoted
// with "..." to hold blanks (\" and \\ inside quotes). FORM is a form id or its UIFormType name.
//
//   forms                         the open forms
//   show FORM                     a form's widget tree
//   click FORM TAG                click a bound object (or a node path under the form)
//   toggle FORM TAG on|off
//   slide FORM TAG VALUE
//   type FORM TAG TEXT            TEXT is the rest of the line (or one quoted word)
//   drag FORM TAG DX DY           drag a bound object (a list) by DX, DY screen pixels
//   drag camera DX DY             drag the scene's camera (the business map) by DX, DY pixels
//   back                          the back key, delivered by one frame step
//   wait SECONDS                  game time at 60 frames per second
//   step N                        N frames
//   until-form FORM SECONDS       step until the form is open, fail after SECONDS
//   state | items                 the game state; the item counts
//   sound                         each sound group, on or muted
//   expect-form FORM | expect-no-form FORM | expect-state NAME | expect-text FORM TAG TEXT
//                                 (expect-text also reads a currency or reward cell, e.g. "Cash 8.7K";
//                                 of cells sharing a path, any one showing TEXT passes)
//   expect-muted GROUP            passes when the sound group (Music, Sound, ...) is muted
//   expect-fail COMMAND           passes when the command is refused (it prints why)
//   pause SECONDS                 the app goes to the background for SECONDS and comes back
//   clipboard [TEXT]              sets the device clipboard to TEXT (the rest of the line), or
//                                 prints what it holds
//   play FILE                     (scripts only) runs the commands of FILE, a .txt file under
//                                 tests/scripts named relative to the playing script's folder; a
//                                 played file cannot play another
//   help | quit
// FORM may also be `scene`: the loaded scenes' world (the business map), whose nodes a TAG names
// by their path from the scene's root, as `show scene` lists them.
// A command moves at most 30 days of game time (UiDriver::kMaxSecondsPerCall); more is refused.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::App {

enum class CommandKind {
    Forms,
    Show,
    Click,
    Toggle,
    Slide,
    Type,
    Drag,
    Back,
    Wait,
    Step,
    UntilForm,
    State,
    Items,
    Sound,
    ExpectForm,
    ExpectNoForm,
    ExpectState,
    ExpectText,
    ExpectMuted,
    ExpectFail,
    Pause,
    Clipboard,
    Ad,
    WaitNet,
    Play,
    Help,
    Quit,
};

struct Command {
    CommandKind kind = CommandKind::Help;
    int32_t formId = 0;
    std::string target;  // tag or node path
    std::string text;    // type / expect-text / expect-state / play
    bool on = false;     // toggle; clipboard: a text was given
    double number = 0;   // seconds, slider value
    int64_t frames = 0;  // step
    float dx = 0.0f, dy = 0.0f;  // drag
    bool camera = false;         // drag: the scene's camera
    std::shared_ptr<const Command> inner;  // expect-fail: the command expected to fail
};

struct ParsedLine {
    // None for a blank or comment line.
    std::optional<Command> command;
    // Non-empty when the line is not a valid command.
    std::string error;
};

// Splits a line into words (quotes, escapes; an unclosed quote is an error).
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error);

ParsedLine ParseCommandLine(std::string_view line);

// The usage text (what `help` prints).
std::string CommandHelp();

// `text` safe to print on a terminal: ill-formed UTF-8 becomes U+FFFD, and control characters
// (C0, DEL, C1) are written as \n, \t, \r or \xNN, so that input (or a game text) can never
// move the cursor, clear the screen or retitle the terminal when it is echoed.
std::string Printable(std::string_view text);

}  // namespace QXGame::App
