#pragma once
// The system clipboard, held in memory.
#include <string>
#include <utility>

namespace QXGame::Platform {

class Clipboard {
public:
    const std::string& Get() const { return _text; }
    void Set(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace QXGame::Platform
