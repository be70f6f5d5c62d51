#pragma once
// Runs presenter commands against the UI driver and prints what they show. The shell and the
// script mode share it; they differ only in what a failure does (the shell goes on, a script
// stops with a non-zero exit). Both end once a stop was asked for (the driver's stop check) or
// the game asked to quit (the exit dialog's confirm): the caller then delivers the quit.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "PresenterCommands.h"
#include "ui/UiDriver.h"

namespace QXGame::App {

// Stopped: stepping ended early (a stop, or the game quit); the presenter ends.
enum class CommandOutcome { Ok, Failed, Quit, Stopped };

class CommandRunner {
public:
    CommandRunner(UiDriver& driver, std::ostream& out);

    CommandOutcome Execute(const Command& command);
    // Parses and runs one line; blank and comment lines are Ok. A line that does not parse fails.
    CommandOutcome ExecuteLine(std::string_view line);
    // Why the presenter must end now (a stop was asked for, the game is quitting), or empty.
    std::string EndReason() const;
    void PrintForms();

private:
    CommandOutcome Run(const Command& command);
    CommandOutcome Fail(const std::string& message);
    // A stepping command's result: ok, refused (Failed) or cut short (Stopped).
    CommandOutcome Stepped(const DriverResult& result);
    CommandOutcome Show(int32_t formId);
    CommandOutcome ExpectFail(const Command& inner);

    UiDriver& _driver;
    std::ostream& _out;
    uint64_t _lastToastSerial = 0;
    // expect-fail runs its command with failures kept here instead of printed.
    bool _holdFailures = false;
    std::string _heldFailure;
};

// Every line of `script` in order; stops at the first failure. Returns the exit code: 0 (also
// when the game asked to quit), 1 at a failure or when a stop cut the script short. A line
// `play FILE` runs FILE's lines in its place: FILE is named relative to the folder of
// `scriptName` (the script's path) and must be a .txt file inside a tests/scripts folder; a
// played file's `play` lines are refused (one level only), its header is a comment like any.
int RunScript(UiDriver& driver, std::istream& script, std::ostream& out, std::string_view scriptName);
// The interactive loop: prompt, read, run, until quit, a stop, the game quitting or the end of
// input. Returns 0.
int RunTextShell(UiDriver& driver, std::istream& in, std::ostream& out);

}  // namespace QXGame::App
