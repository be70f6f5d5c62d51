/*
 * Keeps typed preferences in memory and saves them as one encoded file. The constructor loads the
 * main file or, failing that, the backup, and moves unusable files aside; if that is impossible,
 * or a file has a newer format, the store turns read-only. Getters and setters touch only memory.
 * A save encodes all entries and hands the bytes to the writer under a rising generation number,
 * so later changes cannot reach a save already under way. Write failures come back through
 * ReportWrites, which marks the entries dirty again when the newest generation failed.
 */
#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <set>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

namespace {

constexpr std::string_view kLogPrefix = "Preference store: ";
constexpr std::string_view kAsideSuffix = ".unreadable-";

}  // namespace

// Open must run before the writer exists: it uses the file system directly and finds out whether a
// main file is in place, which the writer is told at construction.
PreferenceStore::PreferenceStore(std::shared_ptr<IFileSystem> fs, std::string dataDir)
    : _fs(std::move(fs)), _dir(std::move(dataDir)) {
    Open();
    // False after loading from the backup or starting empty, so the first save writes a main file
    // even if no entry has changed.
    _handedOrOnDisk = _mainOnDisk;
    // From here on only the writer touches the disk.
    _writer = std::make_unique<StoreWriter>(_fs, _dir, MainPath(), BackupPath(), TempPath(), _mainOnDisk);
}

// A save noted for the pump still goes to the writer, whose destructor writes what is waiting
// before its thread ends.
PreferenceStore::~PreferenceStore() {
    // Changes for which no save was requested are not written here.
    if (_saveNoted && !_readOnly) HandOff();
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenOnDisk(std::string dataDir) {
    return std::make_unique<PreferenceStore>(std::make_shared<PosixFileSystem>(), std::move(dataDir));
}

std::string PreferenceStore::MainPath() const { return JoinPath(_dir, kFileName); }
// Suffixes on the main path keep all three files in one folder, so renames between them stay
// inside it and one folder sync covers them.
std::string PreferenceStore::BackupPath() const { return MainPath() + ".bak"; }
std::string PreferenceStore::TempPath() const { return MainPath() + ".tmp"; }

// Fills out only for Loaded. For Unreadable the reason is left in _lastDecodeError, which the next
// failing load overwrites, so Open passes it on to SetAside straight away.
PreferenceStore::LoadOutcome PreferenceStore::TryLoad(const std::string& path, PrefEntries& out) {
    // The type first: opening a pipe would wait for a writer that never comes.
    FileKind kind = FileKind::Missing;
    if (FsStatus s = _fs->KindOf(path, kind); !s.Ok()) {
        _lastDecodeError = s.message;
        return LoadOutcome::Unreadable;
    }
    if (kind == FileKind::Missing) return LoadOutcome::Missing;
    if (kind != FileKind::Regular) {
        _lastDecodeError = kind == FileKind::Directory ? "it is a folder" : "it is not a regular file";
        return LoadOutcome::Unreadable;
    }
    std::string bytes;
    FsStatus read = _fs->ReadFile(path, bytes, kMaxFileBytes);
    // The file can vanish between the KindOf check and the read; that counts as missing, not as
    // damaged.
    if (read.code == FsCode::NotFound) return LoadOutcome::Missing;
    if (!read.Ok()) {
        _lastDecodeError = read.message;
        return LoadOutcome::Unreadable;
    }
    StoreFormat::DecodeResult decoded = StoreFormat::Decode(bytes);
    // A newer format has its own branch ahead of the general check, so the file keeps its name
    // instead of being moved aside like a damaged one.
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
    // The first reason is kept, so messages name the original cause even if a second file causes
    // trouble later.
    if (_readOnly) return;
    _readOnly = true;
    _readOnlyReason = std::move(reason);
}

// Renames an unusable file to the first free numbered name, so its bytes are kept and the original
// name is free for the next save. If that cannot be done, the store becomes read-only, because
// saving could overwrite the file.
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
    // Reduces the path to its last part, because List returns bare names; without a slash the
    // whole path is used.
    const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::string aside;
    // Ends because the set of taken names is finite. With numbers 1 and 3 in use, the file gets 2.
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
    // A failed sync is only a warning: the rename holds for this run, and if a power loss undoes
    // it, the next Open finds the file under its old name and handles it again.
    FsStatus synced = _fs->FsyncDir(_dir);
    if (!synced.Ok()) EngineLog::Warning(std::string(kLogPrefix) + "folder sync after moving aside failed: " + synced.message);
}

void PreferenceStore::Open() {
    // Failure does not stop the load. The problem is kept for SaveProblem, which shows it until
    // the first save is handed over.
    FsStatus made = _fs->CreateDirectories(_dir);
    if (!made.Ok()) {
        _folderProblem = "the data folder cannot be created (" + made.message + ")";
        EngineLog::Error(std::string(kLogPrefix) + "cannot create the data folder: " + made.message);
    }

    const std::string mainPath = MainPath();
    const std::string backupPath = BackupPath();

    PrefEntries mainEntries;
    LoadOutcome main = TryLoad(mainPath, mainEntries);
    // Returns before the backup and temporary file are looked at, so nothing in the folder is
    // renamed, and the store stays empty and read-only.
    if (main == LoadOutcome::Newer) return;
    if (main == LoadOutcome::Unreadable) SetAside(mainPath, _lastDecodeError);

    // The backup is checked even when the store loaded, so a broken backup is set aside rather
    // than silently replaced by the next flush, and a newer one is never overwritten.
    PrefEntries backupEntries;
    // A newer backup makes the store read-only inside TryLoad, yet entries loaded from the main
    // file are still used below, so reads work.
    LoadOutcome backup = TryLoad(backupPath, backupEntries);
    if (backup == LoadOutcome::Unreadable) SetAside(backupPath, _lastDecodeError);

    // A leftover temporary file is simply overwritten, but a folder or a pipe in its place would
    // fail (or block) every save.
    FileKind tempKind = FileKind::Missing;
    if (_fs->KindOf(TempPath(), tempKind).Ok() && tempKind != FileKind::Missing && tempKind != FileKind::Regular)
        SetAside(TempPath(), tempKind == FileKind::Directory ? "it is a folder" : "it is not a regular file");

    // The main file wins whenever it loaded. If neither file did, the store simply starts empty.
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

// Values are not converted between types: a key holding the float 2.0 makes GetInt with default 7
// return 7, just as a missing key does.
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

// Returns a copy, so the result stays valid when the key is later changed or deleted.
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
    // Runs before the comparison, so the hook also sees writes that change nothing. Deletions do
    // not call it.
    if (_writeHook) _writeHook(key);
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(std::string(key), std::move(value));
    } else {
        // An equal value leaves the dirty flag alone, so setting the same value repeatedly causes
        // no disk write.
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
    // Deleting a missing key changes nothing and must not cause a save.
    if (it == _entries.end()) return;
    _entries.erase(it);
    _dirty = true;
}

void PreferenceStore::DeleteAll() {
    if (_entries.empty()) return;
    _entries.clear();
    _dirty = true;
}

// An empty string means no known problem. The folder problem counts only while nothing has been
// handed over (generation 0); after that the writer's results tell whether saving works.
std::string PreferenceStore::SaveProblem() const {
    if (_readOnly) return _readOnlyReason;
    if (NewestWriteFailed()) return "the last save failed: " + _lastFailure;
    if (!_folderProblem.empty() && _generation == 0) return _folderProblem;
    return {};
}

// Logs and counts the failures the writer has collected, and returns the one for the newest
// generation, if there is one.
std::optional<StoreWriter::Failure> PreferenceStore::ReportWrites() {
    std::optional<StoreWriter::Failure> newest;
    for (StoreWriter::Failure& f : _writer->TakeFailures()) {
        EngineLog::Error(std::string(kLogPrefix) + "save failed (" + f.step + "): " + f.status.message);
        ++_failedSaves;
        _lastFailure = f.status.message;
        _lastFailedGeneration = f.generation;
        // The newest state is not (durably) on disk: the next save writes it again.
        if (f.generation == _generation) {
            _dirty = true;
            newest = std::move(f);
        }
    }
    return newest;
}

// Each refused save is counted, but only the first is logged, so frequent saves do not flood the
// log. The result is false so that callers can return it directly.
bool PreferenceStore::RefuseReadOnly() {
    ++_failedSaves;
    if (!_readOnlyReported) {
        _readOnlyReported = true;
        EngineLog::Error(std::string(kLogPrefix) + "not saved: the store is read-only in this run because " +
                         _readOnlyReason);
    }
    return false;
}

// True means the bytes were handed over, not that they are on disk.
bool PreferenceStore::HandOff() {
    _saveNoted = false;
    const std::size_t size = StoreFormat::EncodedSize(_entries);
    // Same limit as in TryLoad, so the store never writes a file it would refuse to load. The size
    // is checked before encoding, and a refusal leaves the dirty flag as it was.
    if (size > kMaxFileBytes) {
        ++_failedSaves;
        EngineLog::Error(std::string(kLogPrefix) + "save failed: " + std::to_string(size) +
                         " bytes is over the limit of " + std::to_string(kMaxFileBytes));
        return false;
    }
    auto bytes = std::make_shared<const std::string>(StoreFormat::Encode(_entries));
    // Cleared at hand-over, not after the write, so changes made meanwhile set it afresh;
    // ReportWrites sets it again if this write fails.
    _dirty = false;
    _handedOrOnDisk = true;
    if (_handOverHook) _handOverHook(*bytes);
    // Increments first, so the first save is generation 1 and 0 means that nothing has been handed
    // over.
    _writer->Submit(std::move(bytes), ++_generation);
    return true;
}

// Does not wait for the disk. The result reflects the newest write outcome known so far, not that
// of the save just requested. Failures are collected first, so a failed state is dirty again and
// goes out with this call.
bool PreferenceStore::FlushSoon() {
    ReportWrites();
    if (_readOnly) return RefuseReadOnly();
    if (_dirty || !_handedOrOnDisk) {
        // Only a note is made here, so five calls between two pumps cost one encode and one write,
        // with the latest values.
        if (_savesAtPump) _saveNoted = true;
        else if (!HandOff()) return false;
    }
    return !NewestWriteFailed();
}

void PreferenceStore::Pump() {
    ReportWrites();
    if (!_saveNoted) return;
    _saveNoted = false;
    // If the hand-off is refused for size, the entries stay dirty but the note is gone, so another
    // save has to be requested.
    if (!_readOnly && (_dirty || !_handedOrOnDisk)) HandOff();
}

// Covers only saves already handed over; one merely noted for the pump is not written by this
// call.
void PreferenceStore::WaitForWriter() {
    _writer->Drain();
    ReportWrites();
}

bool PreferenceStore::Flush() {
    ReportWrites();
    if (_readOnly) return RefuseReadOnly();
    if ((_dirty || !_handedOrOnDisk) && !HandOff()) return false;
    _writer->Drain();
    // Has to follow the drain, or a failure of the write just made would go unreported.
    ReportWrites();
    // If generation 3 succeeded and 4 failed, 3 differs from 4 and the result is false. Generation
    // 0 means there was nothing to write.
    return _generation == 0 || _writer->SucceededGeneration() == _generation;
}

// Swaps in a whole new set of entries and waits for the disk, so memory ends up matching what was
// written, or goes back to the previous entries when the main file was not replaced.
ReplaceOutcome PreferenceStore::ReplaceAll(PrefEntries entries) {
    if (_readOnly) {
        RefuseReadOnly();
        return ReplaceOutcome::Unchanged;
    }
    // Whatever is still on its way reaches the disk first, so its outcome is not mistaken for ours.
    _writer->Drain();
    ReportWrites();
    PrefEntries previous = std::move(_entries);
    // Memory changes before the save because HandOff encodes _entries; the old entries are moved
    // out rather than copied and wait for a possible return.
    _entries = std::move(entries);
    if (HandOff()) {
        const std::uint64_t ours = _generation;
        _writer->Drain();
        std::optional<StoreWriter::Failure> failed = ReportWrites();
        if (_writer->SucceededGeneration() == ours) return ReplaceOutcome::Replaced;
        // The rename happened: the disk holds the new entries, so memory must too.
        if (failed && failed->replaced) return ReplaceOutcome::ReplacedNotSynced;
    }
    // Memory goes back to what it held; it is written again with the next save, since the disk
    // may hold an older state (or only the backup, when the failure came between the renames).
    _entries = std::move(previous);
    // Needed because HandOff cleared the flag for entries that have just been given up.
    _dirty = true;
    return ReplaceOutcome::Unchanged;
}

}  // namespace QXGame::Platform
