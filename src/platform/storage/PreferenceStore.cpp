#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <set>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

namespace {

constexpr std::string_view kLogPrefix = "Preference store: ";
constexpr std::string_view kAsideSuffix = ".unreadable-";

}  // namespace

PreferenceStore::PreferenceStore(std::shared_ptr<IFileSystem> fs, std::string dataDir)
    : _fs(std::move(fs)), _dir(std::move(dataDir)) {
    Open();
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenOnDisk(std::string dataDir) {
    return std::make_unique<PreferenceStore>(std::make_shared<PosixFileSystem>(), std::move(dataDir));
}

std::string PreferenceStore::MainPath() const { return JoinPath(_dir, kFileName); }
std::string PreferenceStore::BackupPath() const { return MainPath() + ".bak"; }
std::string PreferenceStore::TempPath() const { return MainPath() + ".tmp"; }

PreferenceStore::LoadOutcome PreferenceStore::TryLoad(const std::string& path, PrefEntries& out) {
    std::string bytes;
    FsStatus read = _fs->ReadFile(path, bytes, kMaxFileBytes);
    if (read.code == FsCode::NotFound) return LoadOutcome::Missing;
    if (!read.Ok()) {
        _lastDecodeError = read.message;
        return LoadOutcome::Unreadable;
    }
    StoreFormat::DecodeResult decoded = StoreFormat::Decode(bytes);
    if (decoded.status == StoreFormat::DecodeStatus::NewerVersion) {
        MakeReadOnly("'" + path + "' was written by a newer version of the game (format " +
                     std::to_string(decoded.version) + ", this build reads up to " +
                     std::to_string(StoreFormat::kVersion) + ")");
        EngineLog::Error(std::string(kLogPrefix) + _readOnlyReason +
                         "; it is left untouched and nothing will be saved in this run");
        return LoadOutcome::Newer;
    }
    if (!decoded.Ok()) {
        _lastDecodeError = std::string(StoreFormat::DecodeStatusName(decoded.status)) + ": " + decoded.error;
        return LoadOutcome::Unreadable;
    }
    out = std::move(decoded.entries);
    return LoadOutcome::Loaded;
}

void PreferenceStore::MakeReadOnly(std::string reason) {
    if (_readOnly) return;
    _readOnly = true;
    _readOnlyReason = std::move(reason);
}

void PreferenceStore::SetAside(const std::string& path, const std::string& why) {
    std::vector<std::string> names;
    FsStatus listed = _fs->List(_dir, names);
    if (!listed.Ok()) {
        // Without the folder's names we cannot pick a free name, and a rename onto an old
        // set-aside file would destroy it.
        MakeReadOnly("'" + path + "' cannot be used and cannot be moved aside");
        EngineLog::Error(std::string(kLogPrefix) + "'" + path + "' cannot be used (" + why +
                         ") and the folder cannot be listed (" + listed.message +
                         "); it is left in place and nothing will be saved in this run");
        return;
    }
    const std::set<std::string> taken(names.begin(), names.end());
    const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::string aside;
    for (int n = 1;; ++n) {
        std::string name = base + std::string(kAsideSuffix) + std::to_string(n);
        if (!taken.count(name)) {
            aside = JoinPath(_dir, name);
            break;
        }
    }
    FsStatus renamed = _fs->Rename(path, aside);
    if (!renamed.Ok()) {
        MakeReadOnly("'" + path + "' cannot be used and cannot be moved aside");
        EngineLog::Error(std::string(kLogPrefix) + "'" + path + "' cannot be used (" + why +
                         ") and cannot be moved aside (" + renamed.message +
                         "); it is left in place and nothing will be saved in this run");
        return;
    }
    _setAside.push_back(aside);
    EngineLog::Error(std::string(kLogPrefix) + "'" + path + "' cannot be used (" + why + "); moved aside to '" +
                     aside + "'");
    FsStatus synced = _fs->FsyncDir(_dir);
    if (!synced.Ok()) EngineLog::Warning(std::string(kLogPrefix) + "folder sync after moving aside failed: " + synced.message);
}

void PreferenceStore::Open() {
    FsStatus made = _fs->CreateDirectories(_dir);
    if (!made.Ok()) EngineLog::Error(std::string(kLogPrefix) + "cannot create the data folder: " + made.message);

    const std::string mainPath = MainPath();
    const std::string backupPath = BackupPath();

    PrefEntries mainEntries;
    LoadOutcome main = TryLoad(mainPath, mainEntries);
    if (main == LoadOutcome::Newer) return;
    if (main == LoadOutcome::Unreadable) SetAside(mainPath, _lastDecodeError);

    // The backup is checked even when the store loaded, so a broken backup is set aside rather
    // than silently replaced by the next flush, and a newer one is never overwritten.
    PrefEntries backupEntries;
    LoadOutcome backup = TryLoad(backupPath, backupEntries);
    if (backup == LoadOutcome::Unreadable) SetAside(backupPath, _lastDecodeError);

    if (main == LoadOutcome::Loaded) {
        _entries = std::move(mainEntries);
        _source = StoreSource::Main;
        _mainOnDisk = true;
    } else if (backup == LoadOutcome::Loaded) {
        _entries = std::move(backupEntries);
        _source = StoreSource::Backup;
        EngineLog::Warning(std::string(kLogPrefix) + "'" + mainPath + "' is missing or unusable; loaded the backup '" +
                           backupPath + "'");
    }
}

bool PreferenceStore::HasKey(std::string_view key) const { return _entries.find(key) != _entries.end(); }

std::optional<PrefType> PreferenceStore::TypeOfKey(std::string_view key) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    return TypeOf(it->second);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

std::vector<std::string> PreferenceStore::GetAllKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& [key, value] : _entries) keys.push_back(key);
    return keys;
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(std::string(key), std::move(value));
    } else {
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    }
    _dirty = true;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    _entries.erase(it);
    _dirty = true;
}

void PreferenceStore::DeleteAll() {
    if (_entries.empty()) return;
    _entries.clear();
    _dirty = true;
}

bool PreferenceStore::ReplaceAll(PrefEntries entries) {
    PrefEntries previous = std::move(_entries);
    const bool previousDirty = _dirty;
    _entries = std::move(entries);
    _dirty = true;
    if (Flush()) return true;
    _entries = std::move(previous);
    _dirty = previousDirty;
    return false;
}

bool PreferenceStore::FlushFailed(const char* step, const FsStatus& status) {
    EngineLog::Error(std::string(kLogPrefix) + "save failed (" + step + "): " + status.message);
    return false;
}

bool PreferenceStore::Flush() {
    if (_readOnly) {
        if (!_readOnlyReported) {
            _readOnlyReported = true;
            EngineLog::Error(std::string(kLogPrefix) + "not saved: the store is read-only in this run because " +
                             _readOnlyReason);
        }
        return false;
    }
    if (!_dirty && _mainOnDisk) return true;

    const std::size_t size = StoreFormat::EncodedSize(_entries);
    if (size > kMaxFileBytes) {
        EngineLog::Error(std::string(kLogPrefix) + "save failed: " + std::to_string(size) +
                         " bytes is over the limit of " + std::to_string(kMaxFileBytes));
        return false;
    }
    const std::string bytes = StoreFormat::Encode(_entries);
    const std::string tempPath = TempPath();
    const std::string mainPath = MainPath();

    if (FsStatus s = _fs->WriteFile(tempPath, bytes); !s.Ok()) return FlushFailed("write", s);
    if (FsStatus s = _fs->FsyncFile(tempPath); !s.Ok()) return FlushFailed("sync", s);
    if (_mainOnDisk) {
        // The current good store becomes the backup; until the next rename a crash finds it there.
        if (FsStatus s = _fs->Rename(mainPath, BackupPath()); !s.Ok()) return FlushFailed("keep backup", s);
        _mainOnDisk = false;
    }
    if (FsStatus s = _fs->Rename(tempPath, mainPath); !s.Ok()) return FlushFailed("replace", s);
    _mainOnDisk = true;
    if (FsStatus s = _fs->FsyncDir(_dir); !s.Ok()) return FlushFailed("folder sync", s);
    _dirty = false;
    return true;
}

}  // namespace QXGame::Platform
