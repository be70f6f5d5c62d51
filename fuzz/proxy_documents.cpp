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

struct Game {
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
    std::unique_ptr<Platform::SettingsStore> settings = std::make_unique<Platform::SettingsStore>(*prefs);
    std::vector<ProxyInitData> proxies = ProxyManager::DefaultProxyInitDataList();
    // Each proxy's document when it starts from nothing.
    std::vector<std::string> defaults;

    Game() {
        Platform::EngineLog::SetEcho(false);
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
        for (const ProxyInitData& proxy : proxies) {
            Clear();
            defaults.push_back(proxy.Create(proxy.ProxyName)->ProxyDataJson());
        }
    }

    void Clear() {
        fs->ClearTrace();  // the disk's record of every write would grow without end
        SaveGate::Reset();
        if (!prefs->ReplaceAll({})) std::abort();
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Game& game = TheGame();
    const std::size_t pick = static_cast<std::uint8_t>(data[0] - 'a') % game.proxies.size();
    const ProxyInitData& proxy = game.proxies[pick];
    const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);

    game.Clear();
    game.settings->SetString(proxy.ProxyName, document);
    std::string written;
    {
        std::unique_ptr<AbstractBaseProxy> first = proxy.Create(proxy.ProxyName);
        written = first->ProxyDataJson();
        if (first->FirstCreateData()) {
            if (written != game.defaults[pick]) std::abort();
            if (game.settings->GetString(proxy.ProxyName) != written) std::abort();
        } else if (game.settings->GetString(proxy.ProxyName) != document) {
            std::abort();
        }
    }

    game.settings->SetString(proxy.ProxyName, written);
    std::unique_ptr<AbstractBaseProxy> second = proxy.Create(proxy.ProxyName);
    if (second->FirstCreateData() || second->ProxyDataJson() != written) std::abort();
    return 0;
}
