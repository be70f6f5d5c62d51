#pragma once
// Runs presenter commands against the UI driver and prints what they show. The shell and the
// script mode share it; they differ only in what a failure does (the shell goes on, a script
// stops with a non-zero exit).
#include <iosfwd>
#include <string>
#include <string_view>

#include "PresenterCommands.h"

namespace QXGame {
class UiDriver;
}

namespace QXGame::App {

enum class CommandOutcome { Ok, Failed, Quit };

class CommandRunner {
public:
    CommandRunner(UiDriver& driver, std::ostream& out);

    CommandOutcome Execute(const Command& command);
    // Parses and runs one line; blank and comment lines are Ok. A line that does not parse fails.
    CommandOutcome ExecuteLine(std::string_view line);

private:
    CommandOutcome Run(const Command& command);
    CommandOutcome Fail(const std::string& message);
    void PrintForms();
    CommandOutcome Show(int32_t formId);

    UiDriver& _driver;
    std::ostream& _out;
};

// Every line of `script` in order; stops at the first failure. Returns the exit code (0 or 1).
int RunScript(UiDriver& driver, std::istream& script, std::ostream& out, std::string_view scriptName);
// The interactive loop: prompt, read, run, until quit or the end of input. Returns 0.
int RunTextShell(UiDriver& driver, std::istream& in, std::ostream& out);

}  // namespace QXGame::App
