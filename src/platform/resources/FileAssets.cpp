/*
 * Serves assets by name, from memory entries first and then from files under the root, and
 * completes asynchronous requests frame by frame. LoadAssetAsync and PostCompletion only queue an
 * entry stamped with the current frame; Pump takes the due ones and runs them, reading the asset
 * at that moment through ReadAsset. Frames come from the attached Host, or from a count of Pump
 * calls when there is none.
 */
#include "platform/resources/FileAssets.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/kernel/Log.h"
#include "platform/kernel/Host.h"
#include "platform/resources/AssetPath.h"

namespace QXGame::Platform {

FileAssets::FileAssets(std::filesystem::path root) : _root(std::move(root)) {}

// The phase handler captures this object, so it must not outlast it.
FileAssets::~FileAssets() { Detach(); }

void FileAssets::AddMemoryAsset(std::string assetName, std::vector<std::uint8_t> bytes) {
    if (!CheckName(assetName)) return;
    _memory.insert_or_assign(std::move(assetName), std::move(bytes));
}

void FileAssets::AddMemoryAsset(std::string assetName, std::string_view text) {
    AddMemoryAsset(std::move(assetName), std::vector<std::uint8_t>(text.begin(), text.end()));
}

void FileAssets::RemoveMemoryAsset(std::string_view assetName) {
    auto it = _memory.find(assetName);
    if (it != _memory.end()) _memory.erase(it);
}

bool FileAssets::CheckName(std::string_view assetName) const {
    if (IsSafeAssetPath(assetName)) return true;
    EngineLog::Error(fmt::format(
        "Asset name '{}' is refused: it must be a relative '/'-separated path with no '..' or empty part "
        "and no backslash.",
        assetName));
    return false;
}

bool FileAssets::HasAsset(std::string_view assetName) const {
    if (!CheckName(assetName)) return false;
    if (_memory.find(assetName) != _memory.end()) return true;
    if (_root.empty()) return false;
    std::filesystem::path file;
    return FindAssetFile(_root, assetName, file) == AssetFileState::Found;
}

bool FileAssets::ReadAsset(std::string_view assetName, std::vector<std::uint8_t>& bytes, std::string& error) const {
    bytes.clear();
    if (!CheckName(assetName)) {
        error = fmt::format("asset name '{}' is refused", assetName);
        return false;
    }
    if (auto it = _memory.find(assetName); it != _memory.end()) {
        // Copied, since a load callback may move the bytes out and the stored asset has to survive
        // for later reads.
        bytes = it->second;
        return true;
    }
    // An empty root makes this a memory-only source, so the file system is not consulted.
    if (_root.empty()) {
        error = fmt::format("asset '{}' does not exist", assetName);
        return false;
    }
    std::filesystem::path path;
    switch (FindAssetFile(_root, assetName, path)) {
        case AssetFileState::Found: break;
        case AssetFileState::Missing:
            error = fmt::format("asset '{}' does not exist", assetName);
            return false;
        case AssetFileState::Escapes:
            error = fmt::format("asset '{}' is refused: it links out of the asset folder", assetName);
            EngineLog::Error("Asset '" + std::string(assetName) + "' is refused: it links out of the asset folder");
            return false;
    }
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = fmt::format("asset '{}' cannot be read: {}", assetName, ec.message());
        return false;
    }
    // Tested before the resize below, so an oversized file does not cause the allocation; exactly
    // 268435456 bytes still passes.
    if (size > MaxAssetBytes) {
        error = fmt::format("asset '{}' is {} bytes, more than the {} an asset may have", assetName, size, MaxAssetBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // An empty file skips the read: gcount is then 0 and equals size, while !in still catches a
    // failed open.
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
        bytes.clear();
        error = fmt::format("asset '{}' cannot be read", assetName);
        return false;
    }
    return true;
}

std::int64_t FileAssets::CurrentFrame() const {
    if (_host) return _host->Time().frameCount;
    return _pumpCount;
}

void FileAssets::LoadAssetAsync(std::string assetName, int priority, LoadCallback done) {
    _pending.push_back(Pending{CurrentFrame(), priority, _nextOrder++, std::move(assetName), std::move(done), {}});
}

void FileAssets::PostCompletion(std::function<void()> completion) {
    // Priority 0 places it after due loads of higher priority, such as one at 20, and in request
    // order among equals.
    _pending.push_back(Pending{CurrentFrame(), 0, _nextOrder++, {}, {}, std::move(completion)});
}

void FileAssets::Pump() {
    // Counted before the due loads are taken: a load requested at count 0 is due once this makes
    // it 1, while one requested by a completion is stamped 1 and waits for the next call.
    if (!_host) ++_pumpCount;
    // The due entries sit in a local vector, so a completion that queues another load does not
    // disturb the loop.
    std::vector<Pending> due = TakeDueLoads(_pending, CurrentFrame());
    for (auto& p : due) {
        if (p.posted) {
            p.posted();
            continue;
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        bool ok = ReadAsset(p.assetName, bytes, error);
        if (p.done) p.done(ok, bytes, error);
    }
}

void FileAssets::AttachTo(Host& host) {
    // Drops an earlier registration first, so that two handlers do not both call Pump.
    Detach();
    _host = &host;
    _phaseHandler = host.AddPhaseHandler(FramePhase::FrameworkCompletions, [this] { Pump(); });
}

void FileAssets::Detach() {
    // A Host that is already gone took its handlers with it.
    if (_host && _phaseHandler && Host::Current() == _host) _host->RemovePhaseHandler(_phaseHandler);
    _host = nullptr;
    _phaseHandler = 0;
}

}  // namespace QXGame::Platform
