#pragma once
// Opens a web address in the device's browser. Only absolute http and https addresses are
// opened: a link text or a setting that holds anything else (a relative path, "javascript:",
// "file:", "intent:", an address with spaces) is refused with one log line.
#include <string_view>

namespace QXGame {

class WebPage {
public:
    static bool IsOpenable(std::string_view url);
    // True when the address went to the browser.
    static bool Open(std::string_view url);
};

}  // namespace QXGame
