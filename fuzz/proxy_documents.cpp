// Feeds arbitrary bytes to the game's proxies as their saved documents. The first byte picks the
// proxy ('a' the first of the game's list, 'b' the second (the player's), and so on, wrapping
// round); the rest is the document stored under its save key, on a settings store over an
// in-memory disk. The proxy is made, which reads the document through the JSON model layer, and
// its model is written back. Nothing may crash. A refused document leaves the model at its
// defaults, saved at once; an accepted one is left as stored. Whatever the model writes reads
// back into another proxy, which writes the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryDisk.h"
#include "core/data/ProxyManager.h"
#include "platform/kernel/Log.h"

namespace {

using namespace QXGame;

struct Proxies {
    std::vector<ProxyInitData> list = ProxyManager::DefaultProxyInitDataList();
    // Each proxy's document when it starts from nothing.
    std::vector<std::string> defaults;

    Proxies() {
        for (const ProxyInitData& proxy : list) {
            MemoryDisk disk;
            defaults.push_back(proxy.Create(proxy.ProxyName)->ProxyDataJson());
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QXGame::Platform::EngineLog::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const Proxies proxies;
    const std::size_t pick = static_cast<std::uint8_t>(data[0] - 'a') % proxies.list.size();
    const ProxyInitData& proxy = proxies.list[pick];
    const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);

    MemoryDisk disk;
    Platform::SettingsStore& settings = *disk.settings;
    settings.SetString(proxy.ProxyName, document);
    std::string written;
    {
        std::unique_ptr<AbstractBaseProxy> first = proxy.Create(proxy.ProxyName);
        written = first->ProxyDataJson();
        if (first->FirstCreateData()) {
            if (written != proxies.defaults[pick]) std::abort();
            if (settings.GetString(proxy.ProxyName) != written) std::abort();
        } else if (settings.GetString(proxy.ProxyName) != document) {
            std::abort();
        }
    }

    settings.SetString(proxy.ProxyName, written);
    std::unique_ptr<AbstractBaseProxy> second = proxy.Create(proxy.ProxyName);
    if (second->FirstCreateData() || second->ProxyDataJson() != written) std::abort();
    return 0;
}
