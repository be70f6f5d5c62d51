/*
 * Wraps POSIX file calls so that failures come back as an FsStatus with a code, a message and the
 * errno value. Calls interrupted by a signal are repeated where that applies. WriteFile neither
 * syncs nor replaces atomically; a caller that needs a durable replacement writes a temporary
 * file, then calls FsyncFile, Rename and FsyncDir in that order.
 */
#include "platform/storage/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QXGame::Platform {

const char* FsCodeName(FsCode code) {
    switch (code) {
        case FsCode::Ok: return "ok";
        case FsCode::NotFound: return "not found";
        case FsCode::TooLarge: return "too large";
        case FsCode::NoSpace: return "no space";
        case FsCode::IoError: return "I/O error";
    }
    return "unknown";
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    // An empty dir adds no slash, so the name stays relative: "" and "a" give "a", while "d" and
    // "d/" both give "d/a".
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

namespace {

FsStatus FromErrno(const char* what, const std::string& path, int err) {
    FsCode code = FsCode::IoError;
    // ENOTDIR means that a parent in the path is a file, so nothing can exist below it and the
    // path counts as missing. A used-up disk quota is treated like a full disk.
    if (err == ENOENT || err == ENOTDIR) code = FsCode::NotFound;
    else if (err == ENOSPC || err == EDQUOT) code = FsCode::NoSpace;
    std::string message = std::string(what) + " '" + path + "': " + std::strerror(err);
    return FsStatus::Fail(code, std::move(message), err);
}

// Closes fd; a close error after writing can mean lost data, so it is reported.
FsStatus CloseChecked(int fd, const char* what, const std::string& path) {
    // An interrupted close is not repeated: on Linux the descriptor is already released, and a
    // second close could hit one that another thread has just opened.
    if (::close(fd) != 0 && errno != EINTR) return FromErrno(what, path, errno);
    return FsStatus::Success();
}

// Opens the path anew just to sync it, which works for files and folders alike; the flags decide
// which is accepted.
FsStatus FsyncPath(const std::string& path, int flags, const char* what) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FromErrno(what, path, errno);
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // The status is built before close, which could change errno.
        FsStatus status = FromErrno(what, path, errno);
        ::close(fd);
        return status;
    }
    return CloseChecked(fd, what, path);
}

}  // namespace

FsStatus PosixFileSystem::WriteFile(const std::string& path, std::string_view data) {
    int fd;
    do {
        // Existing content is gone once this succeeds, so a later write error leaves a partial
        // file. O_NONBLOCK keeps the open from waiting on a pipe that has no reader.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FromErrno("cannot create", path, errno);
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            FsStatus status = FromErrno("cannot write", path, errno);
            ::close(fd);
            return status;
        }
        // A write may take fewer bytes than asked: if 6 of 10 are accepted, the next round sends
        // the remaining 4.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return CloseChecked(fd, "cannot close", path);
}

FsStatus PosixFileSystem::FsyncFile(const std::string& path) {
    return FsyncPath(path, O_RDONLY, "cannot fsync");
}

FsStatus PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    // FromErrno puts quotes around the path, so the inner quotes here complete the text: cannot
    // rename 'a' to 'b'.
    if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno("cannot rename", from + "' to '" + to, errno);
    return FsStatus::Success();
}

FsStatus PosixFileSystem::FsyncDir(const std::string& dir) {
    // Syncing the folder makes a rename or a new entry in it last through a power loss; syncing
    // the file alone does not cover its name.
    return FsyncPath(dir.empty() ? std::string(".") : dir, O_RDONLY | O_DIRECTORY, "cannot fsync folder");
}

FsStatus PosixFileSystem::ReadFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    int fd;
    do {
        // Without O_NONBLOCK, opening a pipe would wait for a writer before the file type could be
        // checked below.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FromErrno("cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FsStatus status = FromErrno("cannot stat", path, errno);
        ::close(fd);
        return status;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FsStatus::Fail(FsCode::IoError, "'" + path + "' is not a regular file");
    }
    // A regular file reads the same either way; blocking reads keep the loop below simple.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Checked before the buffer is sized, so an oversized file costs no memory. A file of exactly
    // maxBytes is accepted.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return FsStatus::Fail(FsCode::TooLarge, "'" + path + "' is " + std::to_string(st.st_size) +
                                                    " bytes, over the limit of " + std::to_string(maxBytes));
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            FsStatus status = FromErrno("cannot read", path, errno);
            ::close(fd);
            // A failed read returns no partial content.
            out.clear();
            return status;
        }
        if (n == 0) break;  // shrank while reading: take what is there
        got += static_cast<std::size_t>(n);
    }
    // Trims the buffer to what was read; bytes appended after the fstat are not included.
    out.resize(got);
    ::close(fd);
    return FsStatus::Success();
}

FsStatus PosixFileSystem::List(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return FromErrno("cannot list", dir, errno);
    while (true) {
        // readdir returns null both at the end and on error, and only errno tells them apart, so
        // it must be zero before each call.
        errno = 0;
        dirent* e = ::readdir(d);
        if (e == nullptr) {
            int err = errno;
            ::closedir(d);
            if (err != 0) return FromErrno("cannot list", dir, err);
            break;
        }
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    // readdir order depends on the file system; sorting gives callers the same order everywhere.
    std::sort(names.begin(), names.end());
    return FsStatus::Success();
}

FsStatus PosixFileSystem::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return FromErrno("cannot remove", path, errno);
    return FsStatus::Success();
}

FsStatus PosixFileSystem::CreateDirectories(const std::string& dir) {
    if (dir.empty()) return FsStatus::Success();
    // Walk the prefixes so each missing parent is made in turn.
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts at index 1, which skips a leading slash: "/a/b" yields "/a", then
        // "/a/b" once no slash is left.
        pos = dir.find('/', pos + 1);
        std::string prefix = dir.substr(0, pos);
        if (prefix.empty()) continue;
        // EEXIST is accepted for each prefix, although the existing entry might be a file. The
        // stat after the loop settles that for the full path.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            return FromErrno("cannot create folder", prefix, errno);
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return FromErrno("cannot create folder", dir, errno);
    if (!S_ISDIR(st.st_mode)) return FsStatus::Fail(FsCode::IoError, "'" + dir + "' exists and is not a folder");
    return FsStatus::Success();
}

FsStatus PosixFileSystem::KindOf(const std::string& path, FileKind& kind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Set for errors too, so callers must check the status before they trust the kind. A
        // missing path is itself a success.
        kind = FileKind::Missing;
        if (errno == ENOENT || errno == ENOTDIR) return FsStatus::Success();
        return FromErrno("cannot stat", path, errno);
    }
    // stat follows symbolic links, so a link reports the kind of its target, and a dangling link
    // counts as Missing.
    kind = S_ISREG(st.st_mode) ? FileKind::Regular : S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
    return FsStatus::Success();
}

}  // namespace QXGame::Platform
