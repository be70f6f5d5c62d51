/*
 * Implements the untyped side of the table store: row-type slots, lookup by run-time type, and the
 * two ways into the load notifier, one that reads an asset and one that only posts a failure.
 */
#include "platform/resources/DataTableStore.h"

#include <atomic>
#include <exception>

#include <fmt/format.h>

#include "platform/resources/FileAssets.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

std::uint32_t NextRowTypeSlot() {
    // Relaxed order is enough: callers need distinct numbers, starting at 0, and no other data is
    // published with them.
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

DataTableStore::DataTableStore(IRawAssetSource& assets) : _assets(assets) {}

DataTableStore::~DataTableStore() = default;

DataTableBase* DataTableStore::GetDataTable(std::type_index rowType, std::string_view name) const {
    auto it = _tables.find(Key{rowType, std::string(name)});
    return it == _tables.end() ? nullptr : it->second.get();
}

void DataTableStore::ReadData(DataTableBase& table, std::string assetName, int priority, void* userData) {
    // The parse callback keeps this bare pointer, so the table must outlive the load.
    DataTableBase* target = &table;
    _loads.Read(_assets, std::move(assetName), priority, userData,
                [target](const std::string& name, std::vector<std::uint8_t>& bytes, std::string& error) {
                    return target->ParseData(name, bytes, error);
                });
}

void DataTableStore::ReportFailure(std::string assetName, std::string errorMessage, void* userData) {
    _loads.PostFailure(_assets, {std::move(assetName), std::move(errorMessage), userData});
}

}  // namespace QXGame::Platform
