#pragma once
// DataTableType and the 54 row types DR<Table>, all spelled out by TableSchema.def.
// Rows are filled once by the table reader and shared read-only for the life of the app: features
// get `const DR<Table>*` from the table store and never change a row or anything inside it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/resources/RowKey.h"
#include "tables/SmallArray.h"
#include "tables/TableTypes.h"

namespace QXGame {

// The C++ type of each schema column type.
namespace TableColumn {
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using Text = std::string;
using Bool = bool;
using Float = float;
using Int32Array = Int32Cells;
using ItemArray = std::vector<GameItemData>;
using Mission = UnifyTableMissionData;
using Vector2 = Platform::Vec2;
}  // namespace TableColumn

enum class DataTableType : std::int32_t {
#define AGENCY_COLUMN(type, name)
#define AGENCY_TABLE(table, columns) table,
#include "tables/TableSchema.def"
};

inline constexpr std::int32_t DataTableTypeCount = 0
#define AGENCY_COLUMN(type, name)
#define AGENCY_TABLE(table, columns) +1
#include "tables/TableSchema.def"
    ;

// The enumerator's name, which is also the table name and the file's base name.
std::string_view DataTableTypeName(DataTableType type);

#define AGENCY_COLUMN(type, name) TableColumn::type name{};
#define AGENCY_TABLE(table, columns)                                               \
    struct DR##table {                                                             \
        static constexpr DataTableType TableType = DataTableType::table;           \
        static constexpr std::string_view TableName = #table;                      \
        std::int32_t Id = 0;                                                       \
        columns                                                                    \
    };
#include "tables/TableSchema.def"

// The keys the game looks rows up by besides the id, each a search it makes every frame: an
// anchor's reward at its level, the intimacy, anchor, building and company level rows by level.
template <>
struct Platform::RowKey<DRAnchorUpgradeReward> {
    static std::int64_t Make(std::int32_t anchorId, std::int32_t level) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(anchorId)) << 32) |
                                         static_cast<std::uint32_t>(level));
    }
    static std::int64_t Of(const DRAnchorUpgradeReward& row) { return Make(row.AnchorId, row.Level); }
};
// The rows keyed by their Level column alone.
template <class Row>
struct LevelRowKey {
    static std::int64_t Make(std::int32_t level) { return level; }
    static std::int64_t Of(const Row& row) { return row.Level; }
};
template <>
struct Platform::RowKey<DRGirlIntimacy> : LevelRowKey<DRGirlIntimacy> {};
template <>
struct Platform::RowKey<DRAnchorUpgrade> : LevelRowKey<DRAnchorUpgrade> {};
template <>
struct Platform::RowKey<DRBuildingLevel> : LevelRowKey<DRBuildingLevel> {};
template <>
struct Platform::RowKey<DRCompanyLevel> : LevelRowKey<DRCompanyLevel> {};

// Calls visit(columnName, field) for every column of a row in file order, `Id` first. All row
// readers, writers and printers are built on this, so they cannot disagree about a layout.
#define AGENCY_COLUMN(type, name) visit(std::string_view(#name), row.name);
#define AGENCY_TABLE(table, columns)                                               \
    template <class Visitor>                                                       \
    void VisitColumns(DR##table& row, Visitor&& visit) {                           \
        visit(std::string_view("Id"), row.Id);                                    \
        columns                                                                    \
    }                                                                              \
    template <class Visitor>                                                       \
    void VisitColumns(const DR##table& row, Visitor&& visit) {                     \
        visit(std::string_view("Id"), row.Id);                                    \
        columns                                                                    \
    }
#include "tables/TableSchema.def"

// Number of columns of a row type, `Id` included.
template <class Row>
inline constexpr int ColumnCountOf = 0;
#define AGENCY_COLUMN(type, name) +1
#define AGENCY_TABLE(table, columns) template <> inline constexpr int ColumnCountOf<DR##table> = 1 columns;
#include "tables/TableSchema.def"

// Calls fn(std::type_identity<DR<Table>>{}) for every row type in DataTableType order.
template <class Fn>
void ForEachRowType(Fn&& fn) {
#define AGENCY_COLUMN(type, name)
#define AGENCY_TABLE(table, columns) fn(std::type_identity<DR##table>{});
#include "tables/TableSchema.def"
}

}  // namespace QXGame
