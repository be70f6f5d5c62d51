/*
 * Builds one list of table descriptors by instantiating the function templates below for each row
 * type that ForEachRowType visits, and storing their addresses as plain function pointers. Callers
 * can then read, write, print or create a table without knowing its row type. The text and binary
 * readers replace a table's rows in the ContentSet and Encode reads them from there, while
 * PrintBinary decodes into rows of its own. The list is built on the first lookup and kept, so
 * lookups hand out pointers and references into it.
 */
#include "tables/TableRegistry.h"

#include <unordered_map>

#include "platform/resources/DataTableStore.h"
#include "tables/ContentValidator.h"
#include "tables/TableCodec.h"

namespace QXGame {
namespace {

// Column of the first byte that is not part of well-formed UTF-8, or 0.
int FirstBadUtf8(std::string_view line) {
    // Each pass takes one code point, and a failure gives the column of its first byte, counted in
    // bytes from 1. For the bytes 'a', 'b', 0xC3, '(' the lead 0xC3 sits at i = 2 and wants a
    // continuation byte, '(' is none, and the result is 3.
    std::size_t i = 0;
    while (i < line.size()) {
        auto c = static_cast<unsigned char>(line[i]);
        // The high bits of the lead byte give the sequence length: 0xE2 >> 4 is 0xE, so 3 bytes. A
        // continuation byte in lead position, such as 0x80, matches no pattern and gives 0.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Must come before the loop over the continuation bytes, which reads line[i + k] without a
        // bounds test of its own.
        if (n == 0 || i + n > line.size()) return static_cast<int>(i) + 1;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(line[i + k]);
            if ((cc >> 6) != 0x2) return static_cast<int>(i) + 1;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // An overlong form spends more bytes than its value needs: 0xC0 0x80 decodes to 0, which
        // is below 0x80. Surrogates and values past 0x10FFFF are refused with it, although their
        // bit patterns are well formed.
        bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return static_cast<int>(i) + 1;
        i += n;
    }
    return 0;
}

// The default row exists just to give the visitor fields whose types can be named; their values
// are not read. ColumnSpec stores views, so the names VisitColumns passes must live as long as the
// list.
template <class Row>
std::vector<ColumnSpec> ColumnsOf() {
    std::vector<ColumnSpec> columns;
    Row row{};
    VisitColumns(row, [&](std::string_view name, auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        columns.push_back({name, TableCodec::TypeName<F>()});
    });
    return columns;
}

// Binds the row type into the reader handed to the store, so the store needs to pass just the
// table, the asset name and the bytes. The reader captures nothing and so holds no reference to
// this call's arguments.
template <class Row>
Platform::DataTableBase* CreateTable(Platform::DataTableStore& store, std::string_view tableName) {
    return store.CreateDataTable<Row>(
        [](Platform::DataTable<Row>& table, std::string_view assetName, std::span<const std::uint8_t> bytes,
           std::string& error) { return TableCodec::ReadTableAsset<Row>(table, assetName, bytes, error); },
        tableName);
}

// The line callback returns true on its error paths too, so one run can report several bad lines.
// Good rows are stored even when others fail, so content is complete only when the result is true.
template <class Row>
bool ParseSource(std::string_view text, const std::string& file, ContentSet& content,
                 std::vector<Diagnostic>& diagnostics) {
    auto& table = content.Get<Row>();
    table = {};
    table.present = true;
    table.file = file;
    const std::string header = TableCodec::HeaderLine<Row>();
    // The list may already hold problems of other files, so success means that it did not grow:
    // with 3 entries on arrival, the result is true if there are still 3 at the end.
    std::size_t before = diagnostics.size();
    std::unordered_map<std::int32_t, int> firstLineOfId;
    bool sawFirstLine = false;
    TableCodec::ForEachLine(text, [&](std::string_view line, int number) {
        // Done ahead of the header comparison and the row parser, so both see well-formed text.
        if (int bad = FirstBadUtf8(line)) {
            diagnostics.push_back({file, number, bad, "the line is not valid UTF-8"});
            return true;
        }
        if (!sawFirstLine) {
            sawFirstLine = true;
            if (line != header) {
                // Points at the first byte that differs. If the header starts "#|Id|A" and the
                // line "#|Id|B", five bytes agree and the column is 6; a line that stops short of
                // the header is reported one past its last byte.
                int column = 1;
                std::size_t common = 0;
                while (common < line.size() && common < header.size() && line[common] == header[common]) ++common;
                column = static_cast<int>(common) + 1;
                diagnostics.push_back({file, number, column,
                                       "the first line must name the columns of " + std::string(Row::TableName) +
                                           ": expected '" + header + "'"});
                if (line.empty() || line.front() != '#') {
                    // Not a comment: read it as a row as well, so its errors show too.
                } else {
                    return true;
                }
            } else {
                return true;
            }
        }
        if (line.empty() || line.front() == '#') return true;
        Row row{};
        TableCodec::TextRowError error;
        if (!TableCodec::ParseRowText(line, row, true, error)) {
            std::string message = error.columnName.empty()
                                      ? error.message
                                      : "column " + error.columnName + ": expected " + error.expected + ": " +
                                            error.message;
            diagnostics.push_back({file, number, error.column, message});
            return true;
        }
        auto [it, added] = firstLineOfId.try_emplace(row.Id, number);
        if (!added) {
            // The line is split again just to find where the id field starts. Field 0 is what
            // precedes the first separator, so the id is at index 1.
            std::vector<std::string_view> fields;
            std::vector<int> columns;
            TableCodec::SplitTextRow(line, fields, columns);
            diagnostics.push_back({file, number, columns.size() > 1 ? columns[1] : 1,
                                   "duplicate id " + std::to_string(row.Id) + " (first used on line " +
                                       std::to_string(it->second) + ")"});
            return true;
        }
        // rows and lines grow together: lines[i] is the source line of rows[i]. Pushing to one
        // without the other would attach later problems to the wrong line.
        table.rows.push_back(std::move(row));
        table.lines.push_back(number);
        return true;
    });
    if (!sawFirstLine) {
        diagnostics.push_back({file, 1, 1, "the file is empty; its first line must be '" + header + "'"});
    }
    return diagnostics.size() == before;
}

// Replaces what bytes held and writes the rows in stored order, with no header or count of its
// own. The scratch buffer is shared by the rows to save allocations.
template <class Row>
void Encode(const ContentSet& content, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    ByteWriter writer(bytes);
    std::vector<std::uint8_t> scratch;
    for (const Row& row : content.Get<Row>().rows) TableCodec::EncodeRow(writer, row, scratch);
}

// Appends to rows and refuses a repeated id. Rows added before a failure stay in the vector, so
// callers must go by the result and not by the size.
template <class Row>
bool DecodeRows(std::span<const std::uint8_t> bytes, std::vector<Row>& rows, std::string& error) {
    const std::size_t count = TableCodec::CountBinaryRows(bytes);
    rows.reserve(rows.size() + count);
    Platform::IdIndex seen;
    seen.Reserve(count);
    return TableCodec::ParseBinaryTable<Row>(
        bytes,
        [&](Row&& row, std::string& addError) {
            // rows.size() is the index this row is about to get, so the insert has to come before
            // the push_back.
            if (!seen.Insert(row.Id, static_cast<std::uint32_t>(rows.size()))) {
                addError = "duplicate row id " + std::to_string(row.Id);
                return false;
            }
            rows.push_back(std::move(row));
            return true;
        },
        error);
}

// Line numbers are cleared and stay empty, since the binary form has none; code that reads lines
// must not expect one per row here. present is set before decoding and does not tell whether
// decoding worked.
template <class Row>
bool DecodeBinary(std::span<const std::uint8_t> bytes, ContentSet& content, std::string& error) {
    auto& table = content.Get<Row>();
    table.rows.clear();
    table.lines.clear();
    table.present = true;
    return DecodeRows<Row>(bytes, table.rows, error);
}

// text is left untouched when decoding fails. A cell that the text form cannot carry is no
// failure: its row is still printed, the problem is listed under the row's id, and the result
// stays true.
template <class Row>
bool PrintBinary(std::span<const std::uint8_t> bytes, std::string& text, std::string& error,
                 std::vector<std::string>& problems) {
    std::vector<Row> rows;
    if (!DecodeRows<Row>(bytes, rows, error)) return false;
    text = TableCodec::HeaderLine<Row>();
    text += '\n';
    std::string line;
    for (const Row& row : rows) {
        std::vector<std::string> rowProblems;
        if (!TableCodec::PrintRowText(row, line, rowProblems)) {
            for (auto& p : rowProblems) problems.push_back("row id " + std::to_string(row.Id) + ": " + p);
        }
        text += line;
        text += '\n';
    }
    return true;
}

// ForEachRowType must visit the row types in DataTableType order starting at 0, because GetTable
// uses the enum value as an index. The initializer is positional and has to follow the member
// order of TableInfo.
std::vector<TableInfo> BuildTables() {
    std::vector<TableInfo> tables;
    ForEachRowType([&]<class Row>(std::type_identity<Row>) {
        tables.push_back(TableInfo{Row::TableType, Row::TableName, ColumnsOf<Row>(), TableCodec::HeaderLine<Row>(),
                                   &CreateTable<Row>, &ParseSource<Row>, &Encode<Row>, &PrintBinary<Row>,
                                   &DecodeBinary<Row>});
    });
    return tables;
}

// A function-local static is built once, on the first call, even with several threads, and does
// not depend on the initialization order of other globals.
const std::vector<TableInfo>& Tables() {
    static const std::vector<TableInfo> tables = BuildTables();
    return tables;
}

}  // namespace

std::span<const TableInfo> AllTables() { return Tables(); }

// The match is exact, including case. An unknown name gives nullptr; a found entry stays valid for
// the rest of the program.
const TableInfo* FindTable(std::string_view name) {
    for (const auto& t : Tables()) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Indexes directly, so type must be one of the tables; DataTableTypeName is the lookup that
// accepts other values.
const TableInfo& GetTable(DataTableType type) { return Tables()[static_cast<std::size_t>(type)]; }

// An out-of-range value gives an empty view. The cast turns a negative value into a huge index, so
// one comparison covers both ends.
std::string_view DataTableTypeName(DataTableType type) {
    auto index = static_cast<std::size_t>(type);
    return index < Tables().size() ? Tables()[index].name : std::string_view();
}

std::string DataTableAssetName(std::string_view tableName) {
    return "Assets/GameAsset/DataTables/" + std::string(tableName) + ".bytes";
}

}  // namespace QXGame
