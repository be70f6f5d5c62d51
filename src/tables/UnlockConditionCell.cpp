/*
 * Parses a condition cell by splitting it at '/' into pieces and each piece at ',' into integers,
 * the first being the kind. For "3,10/-1/4,x" it appends kind 3 with element 10, skips the second
 * piece, rejects the third and returns false.
 */
#include "tables/UnlockConditionCell.h"

#include <charconv>

namespace QXGame {

namespace {

// Empty parts are kept, and an empty text gives one empty part, so the result always has an
// element 0. The loop runs to i == size() to close the last part.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '"' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole token must be consumed, so "1.0" fails, as does a value that overflows int32.
bool ReadInt(std::string_view token, std::int32_t& value) {
    token = Trim(token);
    if (token.empty()) return false;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseUnlockConditionCell(std::string_view cell, std::vector<UnlockConditionPiece>& out, std::string* why) {
    bool ok = true;
    for (std::string_view piece : Split(cell, '/')) {
        const std::vector<std::string_view> tokens = Split(piece, ',');
        const std::string_view first = Trim(tokens[0]);
        // Compared as text because ReadInt would refuse "-1.0". Tokens after it are ignored.
        if (first == "-1" || first == "-1.0") continue;
        UnlockConditionPiece condition;
        bool pieceOk = ReadInt(first, condition.kind);
        for (std::size_t i = 1; pieceOk && i < tokens.size(); ++i) {
            std::int32_t v = 0;
            pieceOk = ReadInt(tokens[i], v);
            condition.elements.push_back(v);
        }
        if (!pieceOk) {
            // ok is still true only at the first bad piece, so later ones do not overwrite why.
            if (ok && why) *why = "the piece \"" + std::string(piece) + "\" is not kind,value numbers";
            ok = false;
            continue;
        }
        out.push_back(std::move(condition));
    }
    return ok;
}

}  // namespace QXGame
