/*
 * Tests an address by its scheme, characters and host start, and hands it to the device only when
 * that test passes.
 */
#include "ui/widgets/WebPage.h"

#include <cctype>
#include <string>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {

namespace {
// prefix must already be lower case, since only s is folded; the size test keeps s[i] in range.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool WebPage::IsOpenable(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme.
    const std::string_view host = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    return !host.empty() && host.front() != '@' && host.front() != ':';
}

bool WebPage::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        Platform::EngineLog::Warning("Not opened, not an http or https address: '" + std::string(url) + "'");
        return false;
    }
    Platform::Host* host = Platform::Host::Current();
    if (!host) return false;
    host->Device().OpenURL(std::string(url));
    return true;
}

}  // namespace QXGame
