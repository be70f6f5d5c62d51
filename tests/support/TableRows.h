#pragma once
// Hand-made table rows for fixtures: the table of a row type in a store (made empty when the store
// has none) and rows added to it, each add checked.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/resources/DataTableStore.h"

namespace QXGame::Testing {

template <class Row>
Platform::DataTable<Row>& TableIn(Platform::DataTableStore& tables) {
    if (auto* table = tables.GetDataTable<Row>()) return *table;
    return *tables.CreateDataTable<Row>(nullptr);
}

template <class Row>
void AddRowsTo(Platform::DataTableStore& tables, std::initializer_list<Row> rows) {
    Platform::DataTable<Row>& table = TableIn<Row>(tables);
    for (Row row : rows) {
        std::string error;
        ASSERT_TRUE(table.AddDataRow(std::move(row), error)) << error;
    }
}

}  // namespace QXGame::Testing
