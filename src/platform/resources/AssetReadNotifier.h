#pragma once
// The asynchronous read of the stores that fill themselves from assets (the configuration store,
// the localization service, the data-table store): the asset is loaded at a later frame, its bytes go to the
// store's reader, and the store's success or failure handlers are told. With no failure handler
// a failure is logged.
//
// Success is {assetName, userData} and Failure {assetName, errorMessage, userData}. A load that
// completes after its store is gone does nothing.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/kernel/Log.h"
#include "platform/resources/FileAssets.h"

namespace QXGame::Platform {

template <class Success, class Failure>
class AssetReadNotifier {
public:
    // False on bad data, with a message in `error` when there is one to give.
    using Reader = std::function<bool(const std::string& assetName, std::vector<std::uint8_t>& bytes, std::string& error)>;

    // `kind` names the store in the log ("Config"); `data` names what it reads ("configuration").
    AssetReadNotifier(std::string kind, std::string data) : _kind(std::move(kind)), _data(std::move(data)) {}
    ~AssetReadNotifier() { *_alive = false; }
    AssetReadNotifier(const AssetReadNotifier&) = delete;
    AssetReadNotifier& operator=(const AssetReadNotifier&) = delete;

    void Read(IRawAssetSource& assets, std::string assetName, int priority, void* userData, Reader read) {
        std::weak_ptr<bool> alive = _alive;
        std::string name = assetName;
        assets.LoadAssetAsync(std::move(assetName), priority,
                              [this, alive, name, userData, read = std::move(read)](
                                  bool ok, std::vector<std::uint8_t>& bytes, const std::string& error) {
                                  if (alive.expired()) return;
                                  if (!ok) {
                                      RaiseFailure({name, error, userData});
                                      return;
                                  }
                                  std::string readError;
                                  bool done = false;
                                  try {
                                      done = read(name, bytes, readError);
                                  } catch (const std::exception& e) {
                                      readError = fmt::format("reading the {} threw: {}", _data, e.what());
                                  }
                                  if (done) {
                                      RaiseSuccess({name, userData});
                                  } else {
                                      RaiseFailure(
                                          {name, readError.empty() ? "the " + _data + " data is bad" : readError, userData});
                                  }
                              });
    }

    // For a load that cannot even start: the failure is told at a later frame, as a real read's.
    void PostFailure(IRawAssetSource& assets, Failure args) {
        std::weak_ptr<bool> alive = _alive;
        assets.PostCompletion([this, alive, args = std::move(args)] {
            if (!alive.expired()) RaiseFailure(args);
        });
    }

    int AddSuccessHandler(std::function<void(const Success&)> handler) {
        int token = _nextToken++;
        _successHandlers.emplace_back(token, std::move(handler));
        return token;
    }
    int AddFailureHandler(std::function<void(const Failure&)> handler) {
        int token = _nextToken++;
        _failureHandlers.emplace_back(token, std::move(handler));
        return token;
    }
    void RemoveHandler(int token) {
        std::erase_if(_successHandlers, [token](const auto& h) { return h.first == token; });
        std::erase_if(_failureHandlers, [token](const auto& h) { return h.first == token; });
    }

private:
    // Handlers may add or remove handlers: each raise walks the lists as they were.
    void RaiseSuccess(const Success& args) {
        auto handlers = _successHandlers;
        for (auto& [token, handler] : handlers)
            if (handler) handler(args);
    }
    void RaiseFailure(const Failure& args) {
        if (_failureHandlers.empty()) {
            const auto& [assetName, errorMessage, userData] = args;
            EngineLog::Error(fmt::format("{} '{}' failed to load: {}", _kind, assetName, errorMessage));
            return;
        }
        auto handlers = _failureHandlers;
        for (auto& [token, handler] : handlers)
            if (handler) handler(args);
    }

    std::string _kind;
    std::string _data;
    std::vector<std::pair<int, std::function<void(const Success&)>>> _successHandlers;
    std::vector<std::pair<int, std::function<void(const Failure&)>>> _failureHandlers;
    int _nextToken = 1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace QXGame::Platform
