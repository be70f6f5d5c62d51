#pragma once
// Raw file assets read from an asset folder, delivered the way the framework's resource loads
// are: a load asked for now completes at a later frame, in the FrameworkCompletions phase, never
// inside the call. The data-table store, the configuration store and the localization service
// all read through this, so one pump completes every framework load.
//
// Asset names are '/'-separated paths relative to the folder ("Assets/GameAsset/Configs/
// GlobalConfig.csv"), by the rule of IsSafeAssetPath; a name breaking it is refused with an
// error line, and so is a file reached through a link that leads out of the folder: nothing
// outside the folder is ever read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::Platform {

class Host;

// What the framework stores need of an asset source; tests and tools may supply their own.
class IRawAssetSource {
public:
    // ok, the bytes (valid only during the call; the callee may move them out) and an error text.
    using LoadCallback = std::function<void(bool ok, std::vector<std::uint8_t>& bytes, const std::string& error)>;

    virtual ~IRawAssetSource() = default;
    virtual bool HasAsset(std::string_view assetName) const = 0;
    // Completes at a later frame; loads due in the same frame complete by descending priority,
    // then in request order.
    virtual void LoadAssetAsync(std::string assetName, int priority, LoadCallback done) = 0;
    // Runs `completion` where a load asked for now would complete (for failures that must not be
    // reported inside the call that caused them).
    virtual void PostCompletion(std::function<void()> completion) = 0;
};

class FileAssets final : public IRawAssetSource {
public:
    // Refuses files larger than this (no table, configuration or dictionary comes near it).
    static constexpr std::uintmax_t MaxAssetBytes = 256u * 1024u * 1024u;

    explicit FileAssets(std::filesystem::path root = {});
    ~FileAssets() override;
    FileAssets(const FileAssets&) = delete;
    FileAssets& operator=(const FileAssets&) = delete;

    const std::filesystem::path& Root() const { return _root; }

    // An asset held in memory wins over a file of the same name (tests, tools, benchmarks).
    void AddMemoryAsset(std::string assetName, std::vector<std::uint8_t> bytes);
    void AddMemoryAsset(std::string assetName, std::string_view text);
    void RemoveMemoryAsset(std::string_view assetName);

    bool HasAsset(std::string_view assetName) const override;
    // Synchronous read; false with a message for a refused name, a missing file or a read error.
    bool ReadAsset(std::string_view assetName, std::vector<std::uint8_t>& bytes, std::string& error) const;

    void LoadAssetAsync(std::string assetName, int priority, LoadCallback done) override;
    void PostCompletion(std::function<void()> completion) override;

    // Completes every load asked for before the current frame. Without a Host, each Pump is one
    // frame: loads asked for before the call complete, loads asked for inside a completion wait
    // for the next Pump.
    void Pump();
    int PendingCount() const { return static_cast<int>(_pending.size()); }

    // Pumps in the Host's FrameworkCompletions phase and counts frames by the Host's frame count.
    void AttachTo(Host& host);
    void Detach();

private:
    struct Pending {
        std::int64_t frame;
        int priority;
        std::uint64_t order;
        std::string assetName;
        LoadCallback done;            // empty for a posted completion
        std::function<void()> posted;
    };

    std::int64_t CurrentFrame() const;
    bool CheckName(std::string_view assetName) const;

    std::filesystem::path _root;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> _memory;
    std::vector<Pending> _pending;
    std::uint64_t _nextOrder = 0;
    std::int64_t _pumpCount = 0;
    Host* _host = nullptr;
    int _phaseHandler = 0;
};

}  // namespace QXGame::Platform
