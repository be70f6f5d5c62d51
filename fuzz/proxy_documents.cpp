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

#include "core/data/ProxyManager.h"
#include "core/framework/SaveGate.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"

namespace {

using namespace QXGame;

// A settings store on a new in-memory disk, made for each input and gone after it: the disk
// keeps every file it ever wrote, and a state carried from one input to the next would make
// the fuzzer's leak check scan the heap after every input.
struct Disk {
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
    std::unique_ptr<Platform::SettingsStore> settings = std::make_unique<Platform::SettingsStore>(*prefs);

    Disk() {
        SaveGate::Reset();
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
    }
    ~Disk() {
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
    }
};

struct Proxies {
    std::vector<ProxyInitData> list = ProxyManager::DefaultProxyInitDataList();
    // Each proxy's document when it starts from nothing.
    std::vector<std::string> defaults;

    Proxies() {
        for (const ProxyInitData& proxy : list) {
            Disk disk;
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

    Disk disk;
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
