#pragma once
// An in-memory IFileSystem for tests, with fault injection and a power-loss model.
//
// Power-loss model: a file's contents are durable only as of its last FsyncFile; names created,
// renamed or removed in a folder are durable only after FsyncDir of that folder. Until then they
// sit in a queue of pending name operations, in the order they were made. Crash() throws away
// everything not durable, except that it may keep the first N pending name operations (a journal
// commits metadata in order, so any prefix can survive), and it lets a test choose what an
// unsynced file looks like afterwards (old contents, empty, half written or complete).
//
// Process death: CrashAtOperation(n) makes the n-th operation from now, and every one after it,
// fail without effect, as if the process had died just before it; the test then calls Crash()
// and opens a new store on the survivors.
//
// Paths are plain strings; a file's folder is the text before its last '/'. Folders need no
// creating (CreateDirectories succeeds). PutNonRegular places a folder or a pipe where a file
// could be: reading it fails, writing over it fails, renaming it works.
//
// Every call takes one lock, so the store's writer thread and a test may share one instance;
// a test still waits for the writer (PreferenceStore::Flush) before it looks at the files.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/FileSystem.h"

namespace QXGame::Platform {

enum class FsOp { Write, FsyncFile, Rename, FsyncDir, Read, List, Remove, CreateDirectories, KindOf };

const char* FsOpName(FsOp op);

// What a file written but not fsynced holds after a crash.
enum class UnsyncedData {
    Lost,   // the contents of its last fsync (empty for a file never synced)
    Empty,  // truncated to nothing
    Torn,   // the first half of what was written
    Kept,   // everything written (the OS happened to flush it)
};

struct CrashOptions {
    std::size_t keepPendingNameOps = 0;
    UnsyncedData unsynced = UnsyncedData::Lost;
};

class MemoryFileSystem final : public IFileSystem {
public:
    MemoryFileSystem() = default;
    // A snapshot of another instance (tests crash copies of one state in different ways).
    MemoryFileSystem(const MemoryFileSystem& other);
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    FsStatus WriteFile(const std::string& path, std::string_view data) override;
    FsStatus FsyncFile(const std::string& path) override;
    FsStatus Rename(const std::string& from, const std::string& to) override;
    FsStatus FsyncDir(const std::string& dir) override;
    FsStatus ReadFile(const std::string& path, std::string& out, std::size_t maxBytes) override;
    FsStatus List(const std::string& dir, std::vector<std::string>& names) override;
    FsStatus Remove(const std::string& path) override;
    FsStatus CreateDirectories(const std::string& dir) override;
    FsStatus KindOf(const std::string& path, FileKind& kind) override;

    // The occurrence-th next call of `op` fails with `code` (1 = the very next one). A failing
    // WriteFile leaves the first half of the data behind, as a full disk would.
    void FailNext(FsOp op, int occurrence = 1, FsCode code = FsCode::IoError);
    // The n-th operation from now (1-based), and every later one, fails: the process is gone.
    void CrashAtOperation(int n);
    // True once an operation hit the CrashAtOperation point.
    bool Crashed() const {
        std::lock_guard lock(_mutex);
        return _dead;
    }
    // Power loss; also clears the death point and pending faults.
    void Crash(CrashOptions options = {});

    // Inspection and seeding for tests.
    bool Exists(const std::string& path) const;
    std::optional<std::string> Contents(const std::string& path) const;
    // Every live path, sorted.
    std::vector<std::string> Paths() const;
    // Places a file that is already durable (contents and name).
    void PutDurable(const std::string& path, std::string data);
    // Places a durable folder or pipe (kind Directory or Other) at `path`.
    void PutNonRegular(const std::string& path, FileKind kind);
    // The kind of what `path` names now (Missing when nothing does).
    FileKind KindAt(const std::string& path) const;
    std::size_t PendingNameOps() const {
        std::lock_guard lock(_mutex);
        return _pending.size();
    }
    int OperationCount() const {
        std::lock_guard lock(_mutex);
        return _operationCount;
    }
    // One line per successful operation, e.g. "rename a -> b".
    std::vector<std::string> Trace() const {
        std::lock_guard lock(_mutex);
        return _trace;
    }
    void ClearTrace() {
        std::lock_guard lock(_mutex);
        _trace.clear();
    }

private:
    struct Node {
        std::string data;
        std::string synced;
        bool dirty = false;
        FileKind kind = FileKind::Regular;
    };
    enum class NameOpKind { Link, Rename, Unlink };
    struct NameOp {
        NameOpKind kind;
        std::string from;  // Rename: old name
        std::string path;  // Link/Unlink: the name; Rename: the new name
        int node = 0;
    };
    struct Fault {
        FsOp op;
        int remaining;
        FsCode code;
    };

    // Counts the operation; returns a failure when a fault or the death point applies.
    std::optional<FsStatus> Enter(FsOp op, const std::string& path);
    static std::string Parent(const std::string& path);
    void ApplyDurable(const NameOp& op);

    mutable std::mutex _mutex;
    std::map<int, Node> _nodes;
    std::map<std::string, int> _live;
    std::map<std::string, int> _durable;
    std::vector<NameOp> _pending;
    std::vector<Fault> _faults;
    std::vector<std::string> _trace;
    int _nextNode = 1;
    int _operationCount = 0;
    int _deathAt = -1;  // absolute operation number, -1 when none
    bool _dead = false;
};

}  // namespace QXGame::Platform
