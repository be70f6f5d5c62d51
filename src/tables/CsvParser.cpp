/*
 * Turns delimited text into rows of typed cells. Parse has SplitRows cut the text into raw cells,
 * takes the first three rows as headers, types and explanations, and passes the cells of later
 * rows through Convert with the type of their column. Converters registered beforehand extend the
 * built-in types. The rows point at the header list owned by the CsvContent, so that object must
 * outlive any row copied from it.
 */
#include "tables/CsvParser.h"

#include <algorithm>
#include <charconv>

#include "platform/resources/TextFormat.h"

namespace QXGame {
namespace {

// Changes ASCII letters only, whatever the locale. Registration and lookup both go through it, so
// type names match in any case.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Emptiness is tested twice, since a cell of one quote is empty after the first step. Inner quotes
// stay: "a""b" becomes a""b.
std::string StripOneQuotePair(std::string cell) {
    if (!cell.empty() && cell.front() == '"') cell.erase(cell.begin());
    if (!cell.empty() && cell.back() == '"') cell.pop_back();
    return cell;
}

}  // namespace

const CsvItem& CsvCollection::operator[](std::string_view header) const {
    const auto& headers = *_headers;
    // The bound on _cells matters for short rows: a known header whose cell is missing also falls
    // back to column 0.
    for (std::size_t i = 0; i < headers.size() && i < _cells.size(); ++i) {
        if (headers[i] == header) return _cells[i];
    }
    return _cells.at(0);
}

// Registering a name again replaces its converter. Convert tests the built-in names first, so a
// converter registered as int is not reached.
void CsvParser::RegisterType(std::string name, Converter converter) { _types[Lower(name)] = std::move(converter); }

void CsvParser::RegisterEnum(std::string name, std::vector<std::pair<std::string, std::int32_t>> enumerators) {
    RegisterType(std::move(name), [enumerators = std::move(enumerators)](std::string_view text, std::any& value) {
        for (const auto& [n, v] : enumerators) {
            // Enumerator names, unlike type names, are compared with case, and the first match
            // wins.
            if (n == text) {
                value = v;
                return true;
            }
        }
        return false;
    });
}

std::vector<std::vector<std::string>> CsvParser::SplitRows(std::string_view text, char separator) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    bool rowHasContent = false;
    auto endCell = [&] {
        row.push_back(StripOneQuotePair(std::move(cell)));
        cell.clear();
    };
    auto endRow = [&] {
        if (!cell.empty()) endCell();  // a separator at the very end makes no extra cell
        if (rowHasContent || !row.empty()) rows.push_back(std::move(row));
        row.clear();
        rowHasContent = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A quote flips the state and stays in the cell until endCell. While quoted, separators
        // and line feeds are plain text, so a,"b,c" split at commas gives a and b,c.
        if (c == '"') {
            quoted = !quoted;
            cell += c;
            rowHasContent = true;
        } else if (c == separator && !quoted) {
            endCell();
            rowHasContent = true;
        } else if (c == '\n' && !quoted) {
            // Dropped before endRow so that a closing quote is the last character when the pair is
            // stripped.
            if (!cell.empty() && cell.back() == '\r') cell.pop_back();
            endRow();
        } else {
            cell += c;
            rowHasContent = true;
        }
    }
    // Closes a last row that has no line feed; after a final unquoted line feed this adds no row.
    endRow();
    return rows;
}

// Empty text gives 0 for the numeric types and false for bool, while a registered converter
// decides for itself. The std::any holds the exact type stored here, and CsvItem::Get finds the
// value under that type only.
bool CsvParser::Convert(std::string_view type, std::string_view text, std::any& value, std::string& error) const {
    std::string t = Lower(type);
    using namespace Platform::TextValue;
    auto bad = [&] {
        error = "bad " + std::string(type) + " value '" + std::string(text) + "'";
        return false;
    };
    if (t == "string") {
        value = std::string(text);
    } else if (t == "bool") {
        value = text == "1";
    } else if (t == "int") {
        std::int32_t v = 0;
        if (!text.empty() && !TryParseInt32(text, v)) return bad();
        value = v;
    } else if (t == "long") {
        std::int64_t v = 0;
        if (!text.empty() && !TryParseInt64(text, v)) return bad();
        value = v;
    } else if (t == "uint") {
        std::int64_t v = 0;
        // Parsed as 64 bits so the range can be tested: 4294967295 passes and 4294967296 fails.
        if (!text.empty() && (!TryParseInt64(text, v) || v < 0 || v > 0xFFFFFFFFll)) return bad();
        value = static_cast<std::uint32_t>(v);
    } else if (t == "float") {
        float v = 0;
        if (!text.empty() && !TryParseFloat(text, v)) return bad();
        value = v;
    } else if (t == "double") {
        double d = 0;
        std::string_view trimmed = Trim(text);
        // std::from_chars takes no leading plus. A lone + leaves nothing to parse while text is
        // not empty, which the last branch rejects.
        if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
        if (!trimmed.empty()) {
            auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), d);
            if (ec != std::errc() || end != trimmed.data() + trimmed.size()) return bad();
        } else if (!text.empty()) {
            return bad();
        }
        value = d;
    } else if (auto it = _types.find(t); it != _types.end()) {
        if (!it->second(text, value)) return bad();
    } else {
        error = "error type:" + std::string(type);
        return false;
    }
    return true;
}

bool CsvParser::Parse(std::string_view text, char separator, CsvContent& content, std::string& error) const {
    content = CsvContent{};
    auto rows = SplitRows(text, separator);
    if (rows.size() > 0) *content._headers = rows[0];
    if (rows.size() > 1) content._types = rows[1];
    if (rows.size() > 2) content._explanations = rows[2];
    // Unknown types fail here even when there are no data rows.
    for (const auto& type : content._types) {
        std::string t = Lower(type);
        bool known = t == "uint" || t == "string" || t == "int" || t == "float" || t == "bool" || t == "long" ||
                     t == "double" || _types.count(t);
        if (!known) {
            error = "error type:" + type;
            return false;
        }
    }
    for (std::size_t r = 3; r < rows.size(); ++r) {
        // Each cell needs a type at its index, so a row may be shorter than the type row but not
        // longer. r counts the rows from SplitRows, starting at 0, not file lines.
        if (rows[r].size() > content._types.size()) {
            error = "row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) + " cells; the type row has " +
                    std::to_string(content._types.size());
            return false;
        }
        std::vector<CsvItem> cells;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            std::any value;
            std::string cellError;
            if (!Convert(content._types[c], rows[r][c], value, cellError)) {
                error = "row " + std::to_string(r) + ", column " + std::to_string(c) + ": " + cellError;
                return false;
            }
            cells.emplace_back(rows[r][c], std::move(value));
        }
        content._rows.emplace_back(std::move(cells), content._headers.get());
    }
    return true;
}

}  // namespace QXGame
