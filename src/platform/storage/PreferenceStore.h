#pragma once
// The engine's small persistent key-value store: named int32, float and text entries, kept in
// memory and written to one file in the game's data folder by Flush().
//
// Files in the data folder (format in StoreFormat.h):
//   "preferences.dat"                the store
//   "preferences.dat.bak"            the previous good store, kept by every flush
//   "preferences.dat.tmp"            scratch file of a flush in progress
//   "<either>.unreadable-N"          a file that failed its check, set aside at open, never touched
//
// Saved data is never lost or torn:
// - A flush writes the temporary file, fsyncs it, renames the current store to the backup,
//   renames the temporary file over the store and fsyncs the folder. A crash at any point leaves
//   either the old store (as the store or as the backup) or the new one, whole.
// - Opening reads the store; when it is missing or fails its check, the backup is used.
// - A file that cannot be read (bad magic, length or checksum, malformed entries, read error) is
//   renamed aside with an error line and never deleted or overwritten. If it cannot be renamed,
//   the store goes read-only rather than risk overwriting it.
// - A file written by a newer format version is refused and left exactly as it is: the store
//   opens empty and read-only. Reads and writes work in memory for the rest of the run, but
//   Flush() writes nothing and returns false (one error line at open, one at the first refusal).
//
// Reads with the wrong type return the caller's default (an int entry read as a float gives the
// default, never a conversion). Floats are stored as their bits, so they come back exactly.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/FileSystem.h"
#include "platform/storage/StoreFormat.h"

namespace QXGame::Platform {

enum class StoreSource {
    Fresh,   // no file: the store started empty
    Main,    // loaded from the store file
    Backup,  // the store file was missing or unusable; loaded from the backup
};

class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "preferences.dat";
    // Files larger than this are neither read nor written (a save of the game is kilobytes).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // Opens (and loads) the store in `dataDir`, creating the folder when missing.
    PreferenceStore(std::shared_ptr<IFileSystem> fs, std::string dataDir);
    // The store on the real disk.
    static std::unique_ptr<PreferenceStore> OpenOnDisk(std::string dataDir);

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    std::optional<PrefType> TypeOfKey(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Every key, in byte order.
    std::vector<std::string> GetAllKeys() const;
    const PrefEntries& Entries() const { return _entries; }

    // Writes change memory only; Flush() makes them durable. A write replaces an entry of any type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Replaces every entry and flushes, as one atomic step: on success the file holds exactly
    // `entries`; on failure the store (memory and disk) is left as it was and false is returned.
    bool ReplaceAll(PrefEntries entries);

    // Writes the store durably (see the header comment). True when the file now holds the
    // entries; false on any failure (logged), in which case the previous file is intact.
    // A store with nothing new since the last successful flush returns true at once.
    bool Flush();

    bool IsDirty() const { return _dirty; }
    bool IsReadOnly() const { return _readOnly; }
    StoreSource LoadedFrom() const { return _source; }
    // Paths that were set aside at open, in the order it happened.
    const std::vector<std::string>& SetAsidePaths() const { return _setAside; }

    const std::string& DataDir() const { return _dir; }
    std::string MainPath() const;
    std::string BackupPath() const;
    std::string TempPath() const;

private:
    enum class LoadOutcome { Loaded, Missing, Unreadable, Newer };

    void Open();
    LoadOutcome TryLoad(const std::string& path, PrefEntries& out);
    // Renames an unreadable file aside; goes read-only when that is not possible.
    void SetAside(const std::string& path, const std::string& why);
    void MakeReadOnly(std::string reason);
    void Set(std::string_view key, PrefValue value);
    bool FlushFailed(const char* step, const FsStatus& status);

    std::shared_ptr<IFileSystem> _fs;
    std::string _dir;
    PrefEntries _entries;
    StoreSource _source = StoreSource::Fresh;
    std::vector<std::string> _setAside;
    std::string _readOnlyReason;
    std::string _lastDecodeError;
    bool _readOnly = false;
    bool _readOnlyReported = false;
    bool _dirty = false;
    // True while the store file on disk is one this store loaded or wrote (so it may become the
    // backup). False when it is missing or was set aside.
    bool _mainOnDisk = false;
};

}  // namespace QXGame::Platform
