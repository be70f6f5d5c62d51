#pragma once
// The tables by name and by DataTableType, with what the loader and the tools need of each
// without knowing its row type: the column list, creating its table in the store, and reading,
// writing and printing its files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/DataRows.h"
#include "tables/Diagnostic.h"

namespace QXGame {
namespace Platform {
class DataTableBase;
class DataTableStore;
}  // namespace Platform

struct ContentSet;

struct ColumnSpec {
    std::string_view name;
    std::string_view typeName;  // "int32", "text", "item array", ...
};

struct TableInfo {
    DataTableType type;
    std::string_view name;
    std::vector<ColumnSpec> columns;  // Id first, then file order
    std::string headerLine;           // "#|Id|..." as the first line of a source

    // Creates the (empty) table of this row type in the store, filled by the table readers when
    // its asset loads; nullptr when the store already holds one of that name.
    Platform::DataTableBase* (*createTable)(Platform::DataTableStore& store, std::string_view tableName);
    // Reads a source in the text form strictly into content (rows and their line numbers).
    // Diagnostics name file:line:column; false when there was any.
    bool (*parseSource)(std::string_view text, const std::string& file, ContentSet& content,
                        std::vector<Diagnostic>& diagnostics);
    // Writes the table held in content in the binary form.
    void (*encode)(const ContentSet& content, std::vector<std::uint8_t>& bytes);
    // Reads the binary form (as the game does) and prints the canonical text, header line first.
    // False when the bytes do not decode; `problems` lists cells the text form cannot carry.
    bool (*printBinary)(std::span<const std::uint8_t> bytes, std::string& text, std::string& error,
                        std::vector<std::string>& problems);
    // Decodes the binary form into content (as the game does).
    bool (*decodeBinary)(std::span<const std::uint8_t> bytes, ContentSet& content, std::string& error);
};

// All tables in DataTableType order.
std::span<const TableInfo> AllTables();
const TableInfo* FindTable(std::string_view name);
const TableInfo& GetTable(DataTableType type);

// "Assets/GameAsset/DataTables/" + name + ".bytes".
std::string DataTableAssetName(std::string_view tableName);

}  // namespace QXGame
