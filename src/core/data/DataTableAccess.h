#pragma once
// The game's loaded table of a row type, in one call:
//
//   if (const auto* table = GameTable<DRUserLevel>()) row = table->GetDataRow(...);
//   const DRAnchor* anchor = GameTableRow<DRAnchor>(anchorId);   // by row id
//   auto range = GameTableLevelRange<DRBuildingLevel>();         // lowest and highest Level
//
// nullptr when the data-table store is not installed or holds no such table (tests install
// only the tables they need).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/framework/GameEntry.h"
#include "platform/resources/DataTableStore.h"
#include "tables/DataRows.h"

namespace QXGame {

template <class T>
const Platform::DataTable<T>* GameTable() {
    return GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<T>() : nullptr;
}

template <class T>
const T* GameTableRow(std::int32_t id) {
    const Platform::DataTable<T>* table = GameTable<T>();
    return table ? table->GetDataRow(id) : nullptr;
}

// The lowest and highest Level of a level table's rows; nullopt without rows.
template <class T>
std::optional<std::pair<std::int32_t, std::int32_t>> GameTableLevelRange() {
    const Platform::DataTable<T>* table = GameTable<T>();
    std::optional<std::pair<std::int32_t, std::int32_t>> range;
    if (!table) return range;
    for (const T& row : *table) {
        if (!range)
            range.emplace(row.Level, row.Level);
        else
            range = std::pair{std::min(range->first, row.Level), std::max(range->second, row.Level)};
    }
    return range;
}

}  // namespace QXGame
