#include "platform/resources/DataTableStore.h"

#include <atomic>
#include <exception>

#include <fmt/format.h>

#include "platform/resources/FileAssets.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

std::uint32_t NextRowTypeSlot() {
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

DataTableStore::DataTableStore(IRawAssetSource& assets) : _assets(assets) {}

DataTableStore::~DataTableStore() { *_alive = false; }

DataTableBase* DataTableStore::GetDataTable(std::type_index rowType, std::string_view name) const {
    auto it = _tables.find(Key{rowType, std::string(name)});
    return it == _tables.end() ? nullptr : it->second.get();
}

void DataTableStore::ReadData(DataTableBase& table, std::string assetName, int priority, void* userData) {
    DataTableBase* target = &table;
    std::weak_ptr<bool> alive = _alive;
    std::string name = assetName;
    _assets.LoadAssetAsync(std::move(assetName), priority,
                           [this, alive, target, name, userData](bool ok, std::vector<std::uint8_t>& bytes,
                                                                 const std::string& error) {
                               if (alive.expired()) return;
                               if (!ok) {
                                   RaiseFailure({name, error, userData});
                                   return;
                               }
                               std::string parseError;
                               bool parsed = false;
                               try {
                                   parsed = target->ParseData(name, bytes, parseError);
                               } catch (const std::exception& e) {
                                   // A reader must not throw, but a bad row never gets past here.
                                   parseError = fmt::format("reading the table threw: {}", e.what());
                               }
                               if (parsed) {
                                   RaiseSuccess({name, userData});
                               } else {
                                   RaiseFailure({name, parseError.empty() ? "the table data is bad" : parseError, userData});
                               }
                           });
}

void DataTableStore::ReportFailure(std::string assetName, std::string errorMessage, void* userData) {
    std::weak_ptr<bool> alive = _alive;
    _assets.PostCompletion([this, alive, assetName = std::move(assetName), errorMessage = std::move(errorMessage),
                            userData] {
        if (alive.expired()) return;
        RaiseFailure({assetName, errorMessage, userData});
    });
}

int DataTableStore::AddSuccessHandler(std::function<void(const DataTableLoadSuccess&)> handler) {
    int token = _nextToken++;
    _successHandlers.emplace_back(token, std::move(handler));
    return token;
}

int DataTableStore::AddFailureHandler(std::function<void(const DataTableLoadFailure&)> handler) {
    int token = _nextToken++;
    _failureHandlers.emplace_back(token, std::move(handler));
    return token;
}

void DataTableStore::RemoveHandler(int token) {
    std::erase_if(_successHandlers, [token](const auto& h) { return h.first == token; });
    std::erase_if(_failureHandlers, [token](const auto& h) { return h.first == token; });
}

void DataTableStore::RaiseSuccess(const DataTableLoadSuccess& args) {
    auto handlers = _successHandlers;  // a handler may unsubscribe while we walk
    for (auto& [token, handler] : handlers) {
        if (handler) handler(args);
    }
}

void DataTableStore::RaiseFailure(const DataTableLoadFailure& args) {
    if (_failureHandlers.empty()) {
        EngineLog::Error(fmt::format("Data table '{}' failed to load: {}", args.dataTableAssetName, args.errorMessage));
        return;
    }
    auto handlers = _failureHandlers;
    for (auto& [token, handler] : handlers) {
        if (handler) handler(args);
    }
}

}  // namespace QXGame::Platform
