#pragma once
// Checks across tables (ids one table names in another, level curves without gaps, ...), run by
// `tablec lint` on the sources. The rules live in ContentValidator.cpp; each adds diagnostics
// that point at the row that is wrong.
#include <filesystem>
#include <string>
#include <vector>

#include "tables/DataRows.h"
#include "tables/Diagnostic.h"

namespace QXGame {

// The rows of one table as read from its source, with where each came from.
template <class Row>
struct TableContent {
    bool present = false;   // the source was read
    std::string file;       // the source's path
    std::vector<Row> rows;  // in file order
    std::vector<int> lines; // the source line of each row

    // The row with this id, or nullptr (linear: content sets are small and read once).
    const Row* Find(std::int32_t id) const {
        for (const Row& row : rows) {
            if (row.Id == id) return &row;
        }
        return nullptr;
    }
    // 0 for a row without a source line (one added in memory after the read).
    int LineOf(const Row& row) const {
        const auto index = static_cast<std::size_t>(&row - rows.data());
        return index < lines.size() ? lines[index] : 0;
    }
};

// Where the rules that read the files beside the tables find them. Empty: the folder of that
// name beside the tables folder (data/tables -> data/localization, data/config). When that
// folder is not there (a tables folder checked alone) the rules needing it are skipped with a
// warning that says so; a folder given here must exist.
struct CompanionFolders {
    std::filesystem::path localization;  // uiText_English.csv
    std::filesystem::path config;        // GlobalConfig.csv, ResourcesIdentification.xml
};

// Every table of the game, one member per table, named as the table.
struct ContentSet {
#define AGENCY_COLUMN(type, name)
#define AGENCY_TABLE(table, columns) TableContent<DR##table> table;
#include "tables/TableSchema.def"

    CompanionFolders companions;

    template <class Row>
    TableContent<Row>& Get();
    template <class Row>
    const TableContent<Row>& Get() const {
        return const_cast<ContentSet*>(this)->Get<Row>();
    }
};

#define AGENCY_COLUMN(type, name)
#define AGENCY_TABLE(table, columns)                                   \
    template <>                                                        \
    inline TableContent<DR##table>& ContentSet::Get<DR##table>() {     \
        return table;                                                  \
    }
#include "tables/TableSchema.def"

// One rule: looks at the whole content and adds what it finds.
using ContentRule = void (*)(const ContentSet& content, std::vector<Diagnostic>& diagnostics);

// The rules, in the order they run.
const std::vector<ContentRule>& ContentRules();

// Runs every rule; the result is empty when the content is consistent. Warnings (Diagnostic::
// warning) point at content that works but reads wrong, or at rules that could not run.
std::vector<Diagnostic> ValidateContent(const ContentSet& content);

}  // namespace QXGame
