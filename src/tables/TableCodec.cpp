/*
 * Converts single cells between their values and the text form, and holds the row helpers that do
 * not depend on a row type. The row templates choose a ParseCell or PrintCell overload by the C++
 * type of the column. A text row is first cut by SplitTextRow, then each needed field goes to one
 * ParseCell. Printing appends straight to the caller's line and returns false, with a reason, when
 * that text would not read back to the same value. No function here keeps state between calls.
 */
#include "tables/TableCodec.h"

#include <algorithm>
#include <charconv>

#include "platform/resources/TextFormat.h"
#include "tables/Diagnostic.h"

namespace QXGame {

std::string Diagnostic::ToString() const {
    std::string out = file;
    if (line > 0) {
        out += ':' + std::to_string(line);
        if (column > 0) out += ':' + std::to_string(column);
    }
    out += ": ";
    out += message;
    return out;
}

namespace TableCodec {
namespace {

// Asks for a file's bytes a little ahead of a row walk, in file order. The walk reads each row's
// length before it knows where the next row starts, so on a file not yet in cache every row
// would otherwise wait on memory in turn.
class ReadAhead {
public:
    explicit ReadAhead(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    void At(std::size_t position) {
        // The target is clamped to the size of the file, and _fetched only grows, so no stretch is
        // asked for twice however short the rows are. In a 10000-byte file, At(0) asks for offsets
        // 0 to 4032; At(100) then adds just 4096 and 4160.
        std::size_t want = std::min(_bytes.size(), position + kDistance);
        for (; _fetched < want; _fetched += 64) __builtin_prefetch(_bytes.data() + _fetched);
    }

private:
    static constexpr std::size_t kDistance = 4096;
    std::span<const std::uint8_t> _bytes;
    std::size_t _fetched = 0;
};

std::string FloatText(float v) {
    char buffer[48];
    // Without a precision, to_chars writes the shortest text that identifies this float, whatever
    // the locale. It adds no terminating null, so result.ptr marks the end.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Parts of an item or mission cell that read back as written.
bool CellPartsFaithful(const std::vector<std::string>& texts, std::string& problem) {
    for (const auto& t : texts) {
        std::int32_t asNumber = 0;
        // The parts carry no type mark in the text, so a string part "12" could not be told from
        // the number 12.
        if (Platform::TextValue::TryParseInt32(t, asNumber)) {
            problem = "the cell text '" + t + "' would read back as a number";
            return false;
        }
        if (t.find_first_of(",/| \"\r\n") != std::string::npos) {
            problem = "the cell text '" + t + "' holds a character the text form cannot carry (, / | space \" or a line break)";
            return false;
        }
    }
    return true;
}

// Writes type, count, the numbers, then the strings: type 2, count 5, {7} and {"a"} give
// "2,5,7,a". The check comes last, so the whole text is in `out` even when the result is false.
template <class Cell>
bool PrintItemLikeCell(std::string& out, std::int32_t type, std::int32_t count, const Cell& cell,
                       std::string& problem) {
    out += std::to_string(type);
    out += ',';
    out += std::to_string(count);
    for (std::int32_t v : cell.CustomDataInt) {
        out += ',';
        out += std::to_string(v);
    }
    for (const auto& t : cell.CustomDataString) {
        out += ',';
        out += t;
    }
    return CellPartsFaithful(cell.CustomDataString, problem);
}

}  // namespace

void SetColumnError(std::string& error, std::string_view column, const ByteReader& reader) {
    error = "column " + std::string(column) + ": " + reader.Error();
}

bool EndsWithBytesExtension(std::string_view assetName) {
    constexpr std::string_view ext = ".bytes";
    // The size test must come first: for a shorter name the subtraction would wrap around and
    // substr would throw.
    return assetName.size() >= ext.size() && assetName.substr(assetName.size() - ext.size()) == ext;
}

std::size_t CountBinaryRows(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes.data(), bytes.size());
    std::size_t rows = 0;
    std::int32_t length = 0;
    ReadAhead ahead(bytes);
    while (!reader.AtEnd()) {
        ahead.At(reader.Position());
        // A negative length has to be refused before the cast, which would turn it into a huge
        // size. A row counts only once its body has been passed as well.
        if (!reader.Read7BitInt32(length) || length < 0 || !reader.Skip(static_cast<std::size_t>(length))) break;
        ++rows;
    }
    return rows;
}

// The fields are views into `line`, so they are valid only as long as its characters are. N
// separators give N + 1 fields, so even an empty line yields one empty field. The row |5|"a" gives
// "", "5" and "a" at columns 1, 2 and 5.
void SplitTextRow(std::string_view line, std::vector<std::string_view>& fields, std::vector<int>& columns) {
    fields.clear();
    columns.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t end = line.find(DataTableExtension::DataSplitSeparators[0], start);
        std::size_t stop = end == std::string_view::npos ? line.size() : end;
        // Trimming happens after the cut, so quotes do not protect a separator. Both loops stop
        // where b meets e, which makes a field of nothing but quotes empty.
        std::size_t b = start, e = stop;
        const char trim = DataTableExtension::DataTrimSeparators[0];
        while (b < e && line[b] == trim) ++b;
        while (e > b && line[e - 1] == trim) --e;
        fields.push_back(line.substr(b, e - b));
        columns.push_back(static_cast<int>(b) + 1);
        if (end == std::string_view::npos) break;
        // After a trailing separator, start equals the line's size; the next pass then adds the
        // empty last field and ends.
        start = end + 1;
    }
}

bool ParseCell(std::string_view text, std::int32_t& v, std::string& why) {
    if (DataTableExtension::ParseInt32(text, v)) return true;
    why = "'" + std::string(text) + "' is not a whole number in the int32 range";
    return false;
}
bool ParseCell(std::string_view text, std::int64_t& v, std::string& why) {
    if (DataTableExtension::ParseInt64(text, v)) return true;
    why = "'" + std::string(text) + "' is not a whole number in the int64 range";
    return false;
}
// Any text is accepted, as SplitTextRow has already trimmed the quotes, so the reason is left
// untouched.
bool ParseCell(std::string_view text, std::string& v, std::string&) {
    v.assign(text);
    return true;
}
bool ParseCell(std::string_view text, bool& v, std::string& why) {
    if (DataTableExtension::ParseBool(text, v)) return true;
    why = "'" + std::string(text) + "' is neither True nor False";
    return false;
}
bool ParseCell(std::string_view text, float& v, std::string& why) {
    if (DataTableExtension::ParseFloat(text, v)) return true;
    why = "'" + std::string(text) + "' is not a number with '.' as decimal point";
    return false;
}
bool ParseCell(std::string_view text, Int32Cells& v, std::string& why) {
    return DataTableExtension::ParseInt32Array(text, v, &why);
}
bool ParseCell(std::string_view text, std::vector<GameItemData>& v, std::string& why) {
    return DataTableExtension::ParseGameItemDataArray(text, v, &why);
}
bool ParseCell(std::string_view text, UnifyTableMissionData& v, std::string& why) {
    return DataTableExtension::ParseUnifyTableMissionData(text, v, &why);
}
bool ParseCell(std::string_view text, Platform::Vec2& v, std::string& why) {
    return DataTableExtension::ParseVector2(text, v, &why);
}

bool PrintCell(std::string& out, std::int32_t v, std::string&) {
    out += std::to_string(v);
    return true;
}
bool PrintCell(std::string& out, std::int64_t v, std::string&) {
    out += std::to_string(v);
    return true;
}
bool PrintCell(std::string& out, const std::string& v, std::string& problem) {
    out += v;
    // A '|' would start a new field on reading, and a line break would end the row.
    if (v.find_first_of("|\r\n") != std::string::npos) {
        problem = "the text holds '|' or a line break";
        return false;
    }
    if (!v.empty() && (v.front() == '"' || v.back() == '"')) {
        problem = "the text starts or ends with '\"', which the text form trims";
        return false;
    }
    return true;
}
bool PrintCell(std::string& out, bool v, std::string&) {
    out += v ? "True" : "False";
    return true;
}
bool PrintCell(std::string& out, float v, std::string& problem) {
    std::string text = FloatText(v);
    out += text;
    float back = 0.0f;
    // Comparing bits rather than values tells -0 from 0 and lets a NaN match its own pattern.
    if (!DataTableExtension::ParseFloat(text, back) || !CellEqual(back, v)) {
        problem = "the float " + text + " does not read back bit for bit";
        return false;
    }
    return true;
}
bool PrintCell(std::string& out, std::span<const std::int32_t> v, std::string& problem) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(v[i]);
    }
    // With no elements nothing has been appended, and the caller learns that the blank field does
    // not stand for an empty array.
    if (v.empty()) {
        problem = "an empty int32 array has no text form";
        return false;
    }
    return true;
}
// Items are joined by '/': type 1 count 2 and type 3 count 4 give "1,2/3,4". A bad item does not
// stop the loop, so the text is complete, but only the first problem is kept, with its item number
// counted from 1.
bool PrintCell(std::string& out, const std::vector<GameItemData>& v, std::string& problem) {
    bool faithful = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += '/';
        std::string cellProblem;
        if (!PrintItemLikeCell(out, static_cast<std::int32_t>(v[i].GameItemType), v[i].Count, v[i], cellProblem)) {
            if (faithful) problem = "item " + std::to_string(i + 1) + ": " + cellProblem;
            faithful = false;
        }
    }
    return faithful;
}
bool PrintCell(std::string& out, const UnifyTableMissionData& v, std::string& problem) {
    return PrintItemLikeCell(out, static_cast<std::int32_t>(v.UnifyMissionType), v.MissionTarget, v, problem);
}
bool PrintCell(std::string& out, const Platform::Vec2& v, std::string& problem) {
    std::string px, py;
    // Both halves are printed before the results are combined; a short-circuit here would lose y
    // whenever x fails.
    bool okX = PrintCell(px, v.x, problem);
    bool okY = PrintCell(py, v.y, problem);
    out += px;
    out += ',';
    out += py;
    return okX && okY;
}

}  // namespace TableCodec
}  // namespace QXGame
