#pragma once
// One finding of the table tools (tablec and the content validator), printed as
// file:line:column: message. Line and column are 1-based; 0 means "the whole file".
#include <string>
#include <vector>

namespace QXGame {

struct Diagnostic {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // Reported, but does not fail a check (the message then begins with "warning: ").
    bool warning = false;

    std::string ToString() const;
    bool operator==(const Diagnostic&) const = default;
};

}  // namespace QXGame
