#include "platform/net/HttpLogText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace QXGame::Platform {

namespace {

constexpr std::string_view kMask = "***";

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where an unquoted value ends: the end of its line or of its member, field or parameter.
bool EndsValue(char c, char separator) {
    switch (c) {
        case '\r': case '\n': case ',': case ';': case '&': case '}': case ']': case '"': case '\'': case '<': case '#':
            return true;
        default:
            // "Authorization: Bearer abc" keeps its blank; "token=abc def" does not.
            return separator == '=' && IsBlank(c);
    }
}

// At most `maxBytes` of `text`, with a note of the `total` length of what it was made from when
// something is cut (`unfinished`: the making stopped early, so something is).
std::string Cut(std::string text, size_t maxBytes, size_t total, bool unfinished = false) {
    if (!unfinished && text.size() <= maxBytes) return text;
    size_t cut = std::min(maxBytes, text.size());
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a UTF-8 continuation byte
    text.resize(cut);
    text += "... [cut: " + std::to_string(total) + " bytes in all]";
    return text;
}

// Appends `part` ("name=value" pairs joined by '&') with secret values masked.
void AppendParameters(std::string& out, std::string_view part) {
    size_t pos = 0;
    while (true) {
        const size_t amp = part.find('&', pos);
        std::string_view pair = part.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        const size_t eq = pair.find('=');
        if (eq != std::string_view::npos && IsSecretName(pair.substr(0, eq))) {
            out.append(pair.substr(0, eq + 1));
            out.append(kMask);
        } else {
            out.append(pair);
        }
        if (amp == std::string_view::npos) return;
        out.push_back('&');
        pos = amp + 1;
    }
}

}  // namespace

bool IsSecretName(std::string_view name) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    static constexpr std::array<std::string_view, 14> kParts = {
        "token", "secret", "passw", "authoriz", "cookie", "session", "credential",
        "signature", "apikey", "api_key", "api-key", "accesskey", "access_key", "privatekey"};
    for (std::string_view part : kParts)
        if (lower.find(part) != std::string::npos) return true;
    static constexpr std::array<std::string_view, 6> kWhole = {"auth", "pwd", "sig", "sign", "sid", "ticket"};
    for (std::string_view whole : kWhole)
        if (lower == whole) return true;
    return false;
}

std::string LogSafeText(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 64);
    size_t i = 0;
    const size_t n = text.size();
    // Scanning stops once past the part that is kept: a 2 MB answer costs a few KB of work.
    while (i < n && out.size() <= maxBytes) {
        if (!IsNameChar(text[i]) || (i > 0 && IsNameChar(text[i - 1]))) {
            out.push_back(text[i++]);
            continue;
        }
        size_t end = i;
        while (end < n && IsNameChar(text[end])) ++end;
        const std::string_view name = text.substr(i, end - i);
        out.append(name);
        i = end;
        size_t k = end;
        if (k < n && (text[k] == '"' || text[k] == '\'')) ++k;
        while (k < n && IsBlank(text[k])) ++k;
        if (k >= n || (text[k] != ':' && text[k] != '=') || !IsSecretName(name)) continue;
        const char separator = text[k++];
        while (k < n && IsBlank(text[k])) ++k;
        out.append(text.substr(i, k - i));  // the quote, blanks and separator as they were
        if (k < n && (text[k] == '"' || text[k] == '\'')) {
            const char quote = text[k];
            size_t close = k + 1;
            while (close < n && text[close] != quote) close += text[close] == '\\' ? 2 : 1;
            out.push_back(quote);
            out.append(kMask);
            if (close < n) out.push_back(quote);
            i = std::min(close + 1, n);
        } else {
            size_t stop = k;
            while (stop < n && !EndsValue(text[stop], separator)) ++stop;
            if (stop > k) out.append(kMask);
            i = stop;
        }
    }
    // What was not scanned is cut anyway; the note tells the answer's own length.
    const bool unfinished = i < n;
    return Cut(std::move(out), maxBytes, n, unfinished);
}

std::string LogSafeUrl(std::string_view url, size_t maxBytes) {
    std::string out;
    size_t pos = 0;
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        pos = scheme + 3;
        out.append(url.substr(0, pos));
        const size_t authorityEnd = std::min(url.find_first_of("/?#", pos), url.size());
        std::string_view authority = url.substr(pos, authorityEnd - pos);
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
            out.append(kMask);
            authority.remove_prefix(at);
        }
        out.append(authority);
        pos = authorityEnd;
    }
    const size_t query = url.find_first_of("?#", pos);
    out.append(url.substr(pos, query == std::string_view::npos ? std::string_view::npos : query - pos));
    if (query != std::string_view::npos) {
        const size_t fragment = url.find('#', query);
        if (url[query] == '?') {
            out.push_back('?');
            AppendParameters(out, url.substr(query + 1, fragment == std::string_view::npos ? std::string_view::npos
                                                                                            : fragment - query - 1));
        }
        if (fragment != std::string_view::npos) {
            out.push_back('#');
            AppendParameters(out, url.substr(fragment + 1));
        }
    }
    return Cut(std::move(out), maxBytes, url.size());
}

}  // namespace QXGame::Platform
