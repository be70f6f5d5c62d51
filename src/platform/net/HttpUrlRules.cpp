/*
 * Decides whether a URL may be contacted by cutting it into scheme, authority, host and port,
 * without resolving any name. Character checks come first, then https is accepted with a non-empty
 * authority, while http must also prove that its host is this machine.
 */
#include "platform/net/HttpUrlRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace QXGame::Platform {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsLoopbackIPv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    size_t pos = 0;
    while (true) {
        size_t dot = host.find('.', pos);
        std::string_view part = host.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first non-digit, so the end check refuses a part such as "1a".
        if (ec != std::errc() || end != part.data() + part.size() || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return parts == 4 && first == 127;
}

bool IsPortSuffix(std::string_view rest) {
    if (rest.empty()) return true;
    // Six characters at most means a colon and up to five digits; a lone ":" is refused.
    if (rest.front() != ':' || rest.size() == 1 || rest.size() > 6) return false;
    return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

bool IsHttpsOrLoopbackUrl(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    std::string scheme = Lower(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return false;
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    // "http://127.0.0.1@elsewhere" connects to elsewhere: no user part at all.
    if (authority.find('@') != std::string_view::npos) return false;
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // The brackets belong to the compared text, so other spellings of the IPv6 loopback
        // address are refused.
        return authority.substr(0, close + 1) == "[::1]" && IsPortSuffix(authority.substr(close + 1));
    }
    // Without a colon, the substr below takes the whole authority as host and the port stays
    // empty.
    size_t colon = authority.find(':');
    std::string host = Lower(authority.substr(0, colon));
    std::string_view port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    return IsPortSuffix(port) && (host == "localhost" || IsLoopbackIPv4(host));
}

}  // namespace QXGame::Platform
