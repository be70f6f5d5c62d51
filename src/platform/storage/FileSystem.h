#pragma once
// The seam between the stores and the disk. Every byte the game persists goes through an
// IFileSystem, so the store's crash safety can be tested against a file system that fails or
// "loses power" at any step (MemoryFileSystem.h) and runs for real on PosixFileSystem.
//
// The operations are deliberately the small set a durable atomic replace needs:
//   WriteFile (create or truncate, write everything, no sync), FsyncFile, Rename (atomic replace
//   of the target), FsyncDir (makes creations, renames and removals in that folder durable),
//   ReadFile, List, Remove, CreateDirectories and KindOf (what a path is, without opening it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QXGame::Platform {

enum class FsCode {
    Ok = 0,
    NotFound,   // the file or folder does not exist
    TooLarge,   // ReadFile: the file is bigger than the caller's limit
    NoSpace,    // the device is full
    IoError,    // anything else the OS reported
};

const char* FsCodeName(FsCode code);

// What a path names. Only a regular file can hold a store: a folder, a pipe or a device there
// must never be opened (a pipe blocks the opener until someone writes to it).
enum class FileKind { Missing, Regular, Directory, Other };

struct FsStatus {
    FsCode code = FsCode::Ok;
    int osError = 0;       // errno when the OS reported one, else 0
    std::string message;   // human-readable, for log lines

    bool Ok() const { return code == FsCode::Ok; }
    static FsStatus Success() { return {}; }
    static FsStatus Fail(FsCode code, std::string message, int osError = 0) {
        return FsStatus{code, osError, std::move(message)};
    }
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // Creates or truncates `path` and writes all of `data`. Nothing is durable until FsyncFile
    // (contents) and FsyncDir of the parent (a newly created name).
    virtual FsStatus WriteFile(const std::string& path, std::string_view data) = 0;
    // Makes the current contents of `path` durable.
    virtual FsStatus FsyncFile(const std::string& path) = 0;
    // Atomically points `to` at the file `from` (replacing any old `to`); durable after FsyncDir.
    virtual FsStatus Rename(const std::string& from, const std::string& to) = 0;
    // Makes the names in `dir` (creations, renames, removals) durable.
    virtual FsStatus FsyncDir(const std::string& dir) = 0;
    // Reads the whole file; a file larger than maxBytes is refused with TooLarge and not read.
    virtual FsStatus ReadFile(const std::string& path, std::string& out, std::size_t maxBytes) = 0;
    // Names (not paths) of the entries of `dir`, sorted; "." and ".." are left out.
    virtual FsStatus List(const std::string& dir, std::vector<std::string>& names) = 0;
    virtual FsStatus Remove(const std::string& path) = 0;
    // Creates `dir` and any missing parents; an existing folder is fine.
    virtual FsStatus CreateDirectories(const std::string& dir) = 0;
    // What `path` is (following symbolic links); Missing is a success.
    virtual FsStatus KindOf(const std::string& path, FileKind& kind) = 0;
};

// `dir` + "/" + `name` (no separator doubled).
std::string JoinPath(std::string_view dir, std::string_view name);

// The real disk, through POSIX calls. Interrupted calls are retried; short writes continued.
// Files are opened without blocking, so a pipe where a file is expected fails instead of hanging.
class PosixFileSystem final : public IFileSystem {
public:
    FsStatus WriteFile(const std::string& path, std::string_view data) override;
    FsStatus FsyncFile(const std::string& path) override;
    FsStatus Rename(const std::string& from, const std::string& to) override;
    FsStatus FsyncDir(const std::string& dir) override;
    FsStatus ReadFile(const std::string& path, std::string& out, std::size_t maxBytes) override;
    FsStatus List(const std::string& dir, std::vector<std::string>& names) override;
    FsStatus Remove(const std::string& path) override;
    FsStatus CreateDirectories(const std::string& dir) override;
    FsStatus KindOf(const std::string& path, FileKind& kind) override;
};

}  // namespace QXGame::Platform
