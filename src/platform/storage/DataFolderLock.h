#pragma once
// An exclusive lock on the data folder for the life of the process, so two copies of the game
// never write over each other's saves. It is an flock on "agency.lock" in the folder: the system
// drops it when the process ends, however it ends, so a crash never leaves the folder locked.
#include <string>
#include <string_view>

namespace QXGame::Platform {

class DataFolderLock {
public:
    enum class Result {
        Locked,       // this process holds the folder
        InUse,        // another process holds it
        Unavailable,  // no lock file can be made there (the folder cannot be written)
    };
    static constexpr std::string_view kFileName = "agency.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder when missing, then takes the lock without waiting. `error` says why
    // when the result is not Locked.
    Result Acquire(const std::string& dir, std::string& error);
    bool Held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace QXGame::Platform
