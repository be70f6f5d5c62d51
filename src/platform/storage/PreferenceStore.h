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
//   the store goes read-only rather than risk overwriting it. Anything at the store's, the
//   backup's or the temporary file's path that is not a regular file (a folder, a pipe) is moved
//   aside the same way, without ever being opened.
// - A file written by a newer format version is refused and left exactly as it is: the store
//   opens empty and read-only. Reads and writes work in memory for the rest of the run, but
//   Flush() writes nothing and returns false (one error line at open, one at the first refusal).
//
// Saving off the frame: every write is visible in memory at once. FlushSoon() encodes the
// entries on the calling thread and hands the bytes to the store's writer (StoreWriter.h), a
// background thread that does the disk part; the newest bytes replace any not yet written.
// With SetSavesAtPump(true) FlushSoon only takes note, and Pump() (called once at the end of
// every frame) hands over at most one state per frame. Flush() is the durable form: it hands
// over what is new, waits for the writer and returns whether the file now holds the entries;
// the app's pause and quit, ReplaceAll and the archives use it. A write that failed is reported
// on the main thread (the same error line a flush always logged) at the next FlushSoon, Pump or
// Flush, and the next save writes the entries again.
//
// Reads with the wrong type return the caller's default (an int entry read as a float gives the
// default, never a conversion). Floats are stored as their bits, so they come back exactly.
// Main thread only (the writer thread sees nothing but the bytes handed to it).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/FileSystem.h"
#include "platform/storage/StoreFormat.h"
#include "platform/storage/StoreWriter.h"

namespace QXGame::Platform {

enum class StoreSource {
    Fresh,   // no file: the store started empty
    Main,    // loaded from the store file
    Backup,  // the store file was missing or unusable; loaded from the backup
};

// What ReplaceAll achieved. ReplacedNotSynced: the new file replaced the store but the folder
// sync failed, so memory keeps the new entries (a restart loads them, unless the power fails
// first) and the next save makes them durable.
enum class ReplaceOutcome { Replaced, ReplacedNotSynced, Unchanged };

class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "preferences.dat";
    // Files larger than this are neither read nor written (a save of the game is kilobytes).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // Opens (and loads) the store in `dataDir`, creating the folder when missing.
    PreferenceStore(std::shared_ptr<IFileSystem> fs, std::string dataDir);
    // The store on the real disk.
    static std::unique_ptr<PreferenceStore> OpenOnDisk(std::string dataDir);

    ~PreferenceStore();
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

    // Replaces every entry and flushes durably, as one atomic step. Replaced: the file holds
    // exactly `entries`. Unchanged: memory and disk are left as they were. ReplacedNotSynced:
    // see the enum; memory and the next start agree on the new entries.
    ReplaceOutcome ReplaceAll(PrefEntries entries);

    // Writes the store durably (see the header comment) and waits for it. True when the file
    // now holds the entries; false on any failure (logged), in which case the previous file is
    // intact. A store with nothing new since the last successful flush returns true at once.
    bool Flush();
    // Hands what is new to the writer (or, with saves at the pump, notes it) and returns at
    // once. False when the store is read-only or the last write failed.
    bool FlushSoon();
    // Once a frame: hands over the state a FlushSoon noted, and reports finished writes.
    void Pump();
    void SetSavesAtPump(bool atPump) { _savesAtPump = atPump; }
    // Waits until the writer has written everything handed over, then reports (for whoever
    // looks at the disk next: tests, tools). Hands nothing new over.
    void WaitForWriter();

    // Called with the key of every SetInt, SetFloat and SetString, before the write.
    void SetWriteHook(std::function<void(std::string_view key)> hook) { _writeHook = std::move(hook); }
    // Called with the bytes of every state handed to the writer, as they will reach the disk
    // (for whoever checks what a killed run can leave behind).
    void SetHandOverHook(std::function<void(const std::string& bytes)> hook) { _handOverHook = std::move(hook); }

    // Saves of this run that did not reach the disk: failed writes, and flushes a read-only
    // store refused.
    int FailedSaves() const { return _failedSaves; }
    // Why progress cannot be saved, in words for the player; empty while saving works (a failed
    // write counts until a later one succeeds).
    std::string SaveProblem() const;
    // SaveProblem() is not empty (cheap enough to ask every frame).
    bool SavesFailing() const { return _readOnly || NewestWriteFailed() || (!_folderProblem.empty() && _generation == 0); }
    // Durable replaces the writer has started in this run, and the states handed to it.
    std::uint64_t DiskWrites() const { return _writer->DiskWrites(); }
    std::uint64_t StatesHandedOver() const { return _generation; }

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
    // Encodes the entries and hands them to the writer; false when they are too big.
    bool HandOff();
    bool RefuseReadOnly();
    // Logs the writes that failed since the last call; returns the failure of the newest
    // state handed over, if it failed.
    std::optional<StoreWriter::Failure> ReportWrites();
    // The newest state handed over failed and no later one was handed over.
    bool NewestWriteFailed() const { return _lastFailedGeneration != 0 && _lastFailedGeneration == _generation; }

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
    // At open: the store file on disk is one this store loaded (so it may become the backup).
    // False when it is missing or was set aside. The writer keeps it from then on.
    bool _mainOnDisk = false;
    // The disk holds, or will once the writer is done, the entries as of the last hand-over.
    bool _handedOrOnDisk = false;
    bool _savesAtPump = false;
    bool _saveNoted = false;
    std::uint64_t _generation = 0;           // of the newest state handed over
    std::uint64_t _lastFailedGeneration = 0;
    std::string _lastFailure;
    std::string _folderProblem;
    int _failedSaves = 0;
    std::function<void(std::string_view)> _writeHook;
    std::function<void(const std::string&)> _handOverHook;
    std::unique_ptr<StoreWriter> _writer;
};

}  // namespace QXGame::Platform
