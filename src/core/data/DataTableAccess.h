#pragma once
// The game's loaded table of a row type, in one call:
//
//   if (const auto* table = GameTable<DRUserLevel>()) row = table->GetDataRow(...);
//   const DRAnchor* anchor = GameTableRow<DRAnchor>(anchorId);   // by row id
//
// nullptr when the data-table store is not installed or holds no such table (tests install
// only the tables they need).
#include <cstdint>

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

}  // namespace QXGame
