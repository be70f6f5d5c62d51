#pragma once
// The readers and writers of whole rows and tables, in both forms, for every row type. They are
// templates over VisitColumns, so the column list of TableSchema.def is the only layout there is.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/resources/DataTableStore.h"
#include "tables/BinaryReader.h"
#include "tables/BinaryWriter.h"
#include "tables/DataRows.h"
#include "tables/DataTableExtension.h"

namespace QXGame::TableCodec {

// The schema's name of a column's type, for messages ("expected int32").
template <class T>
constexpr std::string_view TypeName() {
    if constexpr (std::is_same_v<T, std::int32_t>) return "int32";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "int64";
    else if constexpr (std::is_same_v<T, std::string>) return "text";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, Int32Cells>) return "int32 array";
    else if constexpr (std::is_same_v<T, std::vector<GameItemData>>) return "item array";
    else if constexpr (std::is_same_v<T, UnifyTableMissionData>) return "mission";
    else if constexpr (std::is_same_v<T, Platform::Vec2>) return "vector2";
    else static_assert(sizeof(T) == 0, "a column type the table readers do not know");
}

// ---- binary cells ---------------------------------------------------------------------------
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, std::int32_t& v) { return r.Read7BitInt32(v); }
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, std::int64_t& v) { return r.Read7BitInt64(v); }
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, std::string& v) { return r.ReadString(v); }
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, bool& v) { return r.ReadBool(v); }
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, float& v) { return r.ReadFloat(v); }
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, Int32Cells& v) { return BinaryReaderExtension::ReadInt32Array(r, v); }
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, std::vector<GameItemData>& v) {
    return BinaryReaderExtension::ReadGameItemDataArray(r, v);
}
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, UnifyTableMissionData& v) {
    return BinaryReaderExtension::ReadUnifyTableMissionData(r, v);
}
[[gnu::always_inline]] inline bool ReadCell(ByteReader& r, Platform::Vec2& v) { return BinaryReaderExtension::ReadVector2(r, v); }

inline void WriteCell(ByteWriter& w, std::int32_t v) { w.Write7BitInt32(v); }
inline void WriteCell(ByteWriter& w, std::int64_t v) { w.Write7BitInt64(v); }
inline void WriteCell(ByteWriter& w, const std::string& v) { w.WriteString(v); }
inline void WriteCell(ByteWriter& w, bool v) { w.WriteBool(v); }
inline void WriteCell(ByteWriter& w, float v) { w.WriteFloat(v); }
inline void WriteCell(ByteWriter& w, const Int32Cells& v) { BinaryWriterExtension::WriteInt32Array(w, v); }
inline void WriteCell(ByteWriter& w, const std::vector<GameItemData>& v) {
    BinaryWriterExtension::WriteGameItemDataArray(w, v);
}
inline void WriteCell(ByteWriter& w, const UnifyTableMissionData& v) {
    BinaryWriterExtension::WriteUnifyTableMissionData(w, v);
}
inline void WriteCell(ByteWriter& w, const Platform::Vec2& v) { BinaryWriterExtension::WriteVector2(w, v); }

// ---- text cells -----------------------------------------------------------------------------
bool ParseCell(std::string_view text, std::int32_t& v, std::string& why);
bool ParseCell(std::string_view text, std::int64_t& v, std::string& why);
bool ParseCell(std::string_view text, std::string& v, std::string& why);
bool ParseCell(std::string_view text, bool& v, std::string& why);
bool ParseCell(std::string_view text, float& v, std::string& why);
bool ParseCell(std::string_view text, Int32Cells& v, std::string& why);
bool ParseCell(std::string_view text, std::vector<GameItemData>& v, std::string& why);
bool ParseCell(std::string_view text, UnifyTableMissionData& v, std::string& why);
bool ParseCell(std::string_view text, Platform::Vec2& v, std::string& why);

// Canonical text of a cell. False (with the reason) when the value has no text form that reads
// back the same: what was written is then the closest text there is.
bool PrintCell(std::string& out, std::int32_t v, std::string& problem);
bool PrintCell(std::string& out, std::int64_t v, std::string& problem);
bool PrintCell(std::string& out, const std::string& v, std::string& problem);
bool PrintCell(std::string& out, bool v, std::string& problem);
bool PrintCell(std::string& out, float v, std::string& problem);
bool PrintCell(std::string& out, std::span<const std::int32_t> v, std::string& problem);
bool PrintCell(std::string& out, const std::vector<GameItemData>& v, std::string& problem);
bool PrintCell(std::string& out, const UnifyTableMissionData& v, std::string& problem);
bool PrintCell(std::string& out, const Platform::Vec2& v, std::string& problem);

// Cells compared exactly (floats by their bits, so NaN equals itself).
inline bool CellEqual(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
inline bool CellEqual(const Platform::Vec2& a, const Platform::Vec2& b) { return CellEqual(a.x, b.x) && CellEqual(a.y, b.y); }
template <class T>
    requires(!std::is_same_v<T, float> && !std::is_same_v<T, Platform::Vec2>)
bool CellEqual(const T& a, const T& b) {
    return a == b;
}

// ---- rows -----------------------------------------------------------------------------------
// Decodes one row body; every byte read stays inside the window. Bytes the row does not need
// are left unread (the caller skips them).
[[gnu::cold]] void SetColumnError(std::string& error, std::string_view column, const ByteReader& reader);

template <class Row>
bool DecodeRow(const std::uint8_t* body, std::size_t length, Row& row, std::string& error) {
    ByteReader reader(body, length);
    bool ok = true;
    // Forced inline: a call per cell costs as much as reading most cells.
    VisitColumns(row, [&](std::string_view column, auto& field) __attribute__((always_inline)) {
        if (ok && !ReadCell(reader, field)) [[unlikely]] {
            ok = false;
            SetColumnError(error, column, reader);
        }
    });
    return ok;
}

// The same decoding with the read position in registers: a cursor that no out-of-line call sees,
// and no messages. True exactly when DecodeRow would succeed, with the same row; on false the
// caller runs DecodeRow for the message. The tables load through this, one row after another.
namespace FastRead {
struct Cursor {
    const std::uint8_t* p;
    const std::uint8_t* end;
    std::size_t Left() const { return static_cast<std::size_t>(end - p); }
};

// The 7-bit forms exactly as ByteReader reads them, last byte's spare bits included.
template <class Int, int LastShift, unsigned LastMask>
[[gnu::always_inline]] inline bool Read7Bit(Cursor& c, Int& value) {
    using U = std::make_unsigned_t<Int>;
    // Most ints in a table are 0 to 127: one byte, one test.
    if (c.p != c.end && *c.p < 0x80) [[likely]] {
        value = *c.p++;
        return true;
    }
    U result = 0;
    for (int shift = 0; shift < LastShift; shift += 7) {
        if (c.p == c.end) return false;
        std::uint8_t b = *c.p++;
        result |= static_cast<U>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            value = static_cast<Int>(result);
            return true;
        }
    }
    if (c.p == c.end) return false;
    std::uint8_t b = *c.p++;
    if (b & 0x80) return false;
    result |= static_cast<U>(b & LastMask) << LastShift;
    value = static_cast<Int>(result);
    return true;
}
template <class T>
[[gnu::always_inline]] inline bool ReadFixed(Cursor& c, T& value) {
    if (c.Left() < sizeof(T)) return false;
    std::memcpy(&value, c.p, sizeof(T));
    c.p += sizeof(T);
    return true;
}

[[gnu::always_inline]] inline bool Cell(Cursor& c, std::int32_t& v) { return Read7Bit<std::int32_t, 28, 0x0F>(c, v); }
[[gnu::always_inline]] inline bool Cell(Cursor& c, std::int64_t& v) { return Read7Bit<std::int64_t, 63, 0x01>(c, v); }
[[gnu::always_inline]] inline bool Cell(Cursor& c, float& v) { return ReadFixed(c, v); }
[[gnu::always_inline]] inline bool Cell(Cursor& c, bool& v) {
    if (c.p == c.end) return false;
    v = *c.p++ != 0;
    return true;
}
[[gnu::always_inline]] inline bool Cell(Cursor& c, std::string& v) {
    std::int32_t length = 0;
    if (!Cell(c, length) || length < 0 || static_cast<std::size_t>(length) > c.Left()) return false;
    v.assign(reinterpret_cast<const char*>(c.p), static_cast<std::size_t>(length));
    c.p += length;
    return true;
}
[[gnu::always_inline]] inline bool Cell(Cursor& c, Int32Cells& v) {
    std::int32_t count = 0;
    if (!ReadFixed(c, count) || count < 0 || static_cast<std::size_t>(count) > c.Left() / 4) return false;
    if (count) std::memcpy(v.OverwriteWith(static_cast<std::size_t>(count)), c.p, static_cast<std::size_t>(count) * 4);
    else v.clear();
    c.p += static_cast<std::size_t>(count) * 4;
    return true;
}
[[gnu::always_inline]] inline bool Cell(Cursor& c, Platform::Vec2& v) { return ReadFixed(c, v.x) && ReadFixed(c, v.y); }
// The cells with lists of their own are rare: the reader with messages reads them.
template <class T>
bool Cell(Cursor& c, T& v) {
    ByteReader reader(c.p, c.Left());
    if (!ReadCell(reader, v)) return false;
    c.p += reader.Position();
    return true;
}
}  // namespace FastRead

// Flattened, so the column walk is one body and the cursor stays in registers across it.
template <class Row>
[[gnu::flatten]] bool DecodeRowFast(const std::uint8_t* body, std::size_t length, Row& row) {
    FastRead::Cursor c{body, body + length};
    bool ok = true;
    VisitColumns(row, [&](std::string_view, auto& field) __attribute__((always_inline)) {
        ok = ok && FastRead::Cell(c, field);
    });
    return ok;
}

// Appends one row record (length, then body). `scratch` is reused between rows.
template <class Row>
void EncodeRow(ByteWriter& out, const Row& row, std::vector<std::uint8_t>& scratch) {
    scratch.clear();
    ByteWriter body(scratch);
    VisitColumns(row, [&](std::string_view, const auto& field) { WriteCell(body, field); });
    out.WriteRowRecord(scratch);
}

template <class Row>
bool RowsEqual(const Row& a, const Row& b) {
    bool equal = true;
    // Visit a, and walk b's fields in step through a second visit collected by pointer.
    std::vector<const void*> fieldsOfB;
    VisitColumns(b, [&](std::string_view, const auto& field) { fieldsOfB.push_back(&field); });
    std::size_t i = 0;
    VisitColumns(a, [&](std::string_view, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if (!CellEqual(field, *static_cast<const F*>(fieldsOfB[i++]))) equal = false;
    });
    return equal;
}

// Splits a text row at '|' and trims '"' from both ends of every field. `columns` gets the
// 1-based character column where each trimmed field starts.
void SplitTextRow(std::string_view line, std::vector<std::string_view>& fields, std::vector<int>& columns);

struct TextRowError {
    int column = 0;           // 1-based character column in the line
    std::string columnName;   // empty when the problem is the row's field count
    std::string expected;     // the column's type
    std::string message;
};

// Reads one text row: field 0 is not read, field 1 is Id, then the columns in order. Too few
// fields fail; extra fields are ignored unless strict.
template <class Row>
bool ParseRowText(std::string_view line, Row& row, bool strict, TextRowError& error) {
    thread_local std::vector<std::string_view> fields;
    thread_local std::vector<int> columns;
    SplitTextRow(line, fields, columns);
    constexpr int needed = ColumnCountOf<Row> + 1;
    if (static_cast<int>(fields.size()) < needed) {
        error = {static_cast<int>(line.size()) + 1, {}, {},
                 "the row has " + std::to_string(fields.size()) + " fields; it needs " + std::to_string(needed) +
                     " (an empty field 0, then Id and " + std::to_string(needed - 2) + " columns)"};
        return false;
    }
    if (strict && static_cast<int>(fields.size()) > needed) {
        error = {columns[needed], {}, {},
                 "the row has " + std::to_string(fields.size()) + " fields; the table has only " +
                     std::to_string(needed - 1) + " columns (the game would ignore the rest)"};
        return false;
    }
    bool ok = true;
    int index = 1;
    VisitColumns(row, [&](std::string_view column, auto& field) {
        if (!ok) return;
        std::string why;
        if (!ParseCell(fields[index], field, why)) {
            ok = false;
            using F = std::remove_cvref_t<decltype(field)>;
            error = {columns[index], std::string(column), std::string(TypeName<F>()), why};
        }
        ++index;
    });
    return ok;
}

// The canonical text row: "|Id|col|col...". False when a cell has no faithful text form; the
// problems name the columns.
template <class Row>
bool PrintRowText(const Row& row, std::string& line, std::vector<std::string>& problems) {
    line.clear();
    bool faithful = true;
    VisitColumns(row, [&](std::string_view column, const auto& field) {
        line += '|';
        std::string problem;
        if (!PrintCell(line, field, problem)) {
            faithful = false;
            problems.push_back(std::string(column) + ": " + problem);
        }
    });
    return faithful;
}

// The comment line that names the columns: "#|Id|Col|Col...".
template <class Row>
std::string HeaderLine() {
    std::string line = "#";
    Row row{};
    VisitColumns(row, [&](std::string_view column, auto&) {
        line += '|';
        line += column;
    });
    return line;
}

// Calls fn(line, lineNumber) for every line of a text, cut at CR LF, CR or LF. A UTF-8 byte
// order mark at the very start is not part of the first line.
template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t start = 0;
    int number = 1;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            if (start < text.size()) fn(text.substr(start), number);
            break;
        }
        if (!fn(text.substr(start, end - start), number)) return;
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        ++number;
    }
}

// ---- tables ---------------------------------------------------------------------------------
// The binary form: row records from the first byte to the last. sink.Begin() gives the row to
// fill, sink.Commit(error) keeps it (false refuses it), sink.Abandon() drops a row that failed.
// Decoding sets every column of the row, so the row Begin() gives may hold a previous row's
// values, or be one moved from.
template <class Row, class Sink>
bool ParseBinaryRows(std::span<const std::uint8_t> bytes, Sink& sink, std::string& error) {
    ByteReader file(bytes.data(), bytes.size());
    int rowNumber = 0;
    std::string rowError;  // written only on the way out
    while (!file.AtEnd()) {
        ++rowNumber;
        std::size_t rowStart = file.Position();
        std::int32_t length = 0;
        if (!file.Read7BitInt32(length)) [[unlikely]] {
            error = "row " + std::to_string(rowNumber) + " at byte " + std::to_string(rowStart) +
                    ": bad row length: " + file.Error();
            return false;
        }
        if (length < 0 || static_cast<std::size_t>(length) > file.Remaining()) [[unlikely]] {
            error = "row " + std::to_string(rowNumber) + " at byte " + std::to_string(rowStart) + ": row length " +
                    std::to_string(length) + " runs past the end of the file (" + std::to_string(file.Remaining()) +
                    " bytes left)";
            return false;
        }
        const std::uint8_t* body = bytes.data() + file.Position();
        Row& row = sink.Begin();
        if (!DecodeRowFast(body, static_cast<std::size_t>(length), row) &&
            !DecodeRow(body, static_cast<std::size_t>(length), row, rowError)) [[unlikely]] {
            sink.Abandon();
            error = "row " + std::to_string(rowNumber) + " at byte " + std::to_string(rowStart) + ": " + rowError;
            return false;
        }
        rowError.clear();
        if (!sink.Commit(rowError)) [[unlikely]] {
            error = "row " + std::to_string(rowNumber) + " at byte " + std::to_string(rowStart) + ": " + rowError;
            return false;
        }
        file.Skip(static_cast<std::size_t>(length));
    }
    return true;
}

// The same into a caller's function: add(row, error) stores a decoded row (false refuses it).
template <class Row, class Add>
bool ParseBinaryTable(std::span<const std::uint8_t> bytes, Add&& add, std::string& error) {
    struct Sink {
        Add& add;
        Row row{};
        Row& Begin() { return row; }
        bool Commit(std::string& e) { return add(std::move(row), e); }
        void Abandon() {}
    } sink{add};
    return ParseBinaryRows<Row>(bytes, sink, error);
}

// The number of row records, counted by their lengths alone (to size a table before decoding);
// a file that breaks off counts the records up to the break.
std::size_t CountBinaryRows(std::span<const std::uint8_t> bytes);

// The text form, read as leniently as the game reads it.
template <class Row, class Add>
bool ParseTextTable(std::string_view text, Add&& add, std::string& error) {
    bool ok = true;
    ForEachLine(text, [&](std::string_view line, int number) {
        if (line.empty() || line.front() == '#') return true;
        Row row{};
        TextRowError rowError;
        std::string addError;
        if (!ParseRowText(line, row, false, rowError)) {
            error = "line " + std::to_string(number) + ": " +
                    (rowError.columnName.empty() ? rowError.message
                                                 : "column " + rowError.columnName + " (" + rowError.expected +
                                                       "): " + rowError.message);
            ok = false;
        } else if (!add(std::move(row), addError)) {
            error = "line " + std::to_string(number) + ": " + addError;
            ok = false;
        }
        return ok;
    });
    return ok;
}

bool EndsWithBytesExtension(std::string_view assetName);

// What the table store calls with a loaded asset: ".bytes" (case-sensitive) is the binary form,
// anything else the text form.
template <class Row>
bool ReadTableAsset(Platform::DataTable<Row>& table, std::string_view assetName, std::span<const std::uint8_t> bytes,
                    std::string& error) {
    if (EndsWithBytesExtension(assetName)) {
        struct Sink {
            Platform::DataTable<Row>& table;
            Row& Begin() { return table.BeginRow(); }
            bool Commit(std::string& e) { return table.CommitRow(e); }
            void Abandon() { table.AbandonRow(); }
        } sink{table};
        table.Reserve(CountBinaryRows(bytes));
        return ParseBinaryRows<Row>(bytes, sink, error);
    }
    auto add = [&table](Row&& row, std::string& addError) { return table.AddDataRow(std::move(row), addError); };
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ParseTextTable<Row>(text, add, error);
}

}  // namespace QXGame::TableCodec
