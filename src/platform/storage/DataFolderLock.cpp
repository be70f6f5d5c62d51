/*
 * Takes the folder lock by creating the folder, opening the lock file and requesting an flock that
 * does not wait. The descriptor is kept only on success, and it is what Held reports.
 */
#include "platform/storage/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/storage/FileSystem.h"

namespace QXGame::Platform {

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor gives up the lock. The file stays behind, as its mere presence means
    // nothing.
    if (_fd >= 0) ::close(_fd);
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dir, std::string& error) {
    // One object holds one lock, so a repeated call returns here without looking at dir.
    if (_fd >= 0) return Result::Locked;
    PosixFileSystem disk;
    if (FsStatus made = disk.CreateDirectories(dir); !made.Ok()) {
        error = made.message;
        return Result::Unavailable;
    }
    const std::string path = JoinPath(dir, kFileName);
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return Result::Unavailable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            error = "the data folder '" + dir + "' is in use by another copy of the game";
            return Result::InUse;
        }
        error = "cannot lock '" + path + "': " + std::strerror(err);
        return Result::Unavailable;
    }
    _fd = fd;
    return Result::Locked;
}

}  // namespace QXGame::Platform
