/*
 * Holds a single slot for the next state to write and runs one thread that empties it. Submit
 * fills the slot and signals _wake; Run takes the job out, lets go of _mutex while Write works on
 * the disk, then records the outcome and signals _idle, on which Drain waits. The slot, flags,
 * counters and failure list are shared under _mutex, while _mainOnDisk needs no lock because only
 * the writing thread uses it after construction.
 */
#include "platform/storage/StoreWriter.h"

namespace QXGame::Platform {

StoreWriter::StoreWriter(std::shared_ptr<IFileSystem> fs, std::string dir, std::string mainPath,
                         std::string backupPath, std::string tempPath, bool mainOnDisk)
    : _fs(std::move(fs)),
      _dir(std::move(dir)),
      _mainPath(std::move(mainPath)),
      _backupPath(std::move(backupPath)),
      _tempPath(std::move(tempPath)),
      _mainOnDisk(mainOnDisk) {}

StoreWriter::~StoreWriter() {
    {
        // The flag changes under the lock so that Run cannot check it, miss the change and then
        // sleep through the notify.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

void StoreWriter::Submit(std::shared_ptr<const std::string> bytes, std::uint64_t generation) {
    {
        std::lock_guard lock(_mutex);
        // Replaces a job that has not started: if 5 and 6 arrive while 4 is being written, only 6
        // is written next and FinishedGeneration goes from 4 to 6.
        _waiting = Job{std::move(bytes), generation};
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

void StoreWriter::Drain() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_waiting && !_busy; });
}

std::vector<StoreWriter::Failure> StoreWriter::TakeFailures() {
    std::lock_guard lock(_mutex);
    std::vector<Failure> out;
    out.swap(_failures);
    return out;
}

std::uint64_t StoreWriter::FinishedGeneration() const {
    std::lock_guard lock(_mutex);
    return _finished;
}

std::uint64_t StoreWriter::SucceededGeneration() const {
    std::lock_guard lock(_mutex);
    return _succeeded;
}

std::uint64_t StoreWriter::DiskWrites() const {
    std::lock_guard lock(_mutex);
    return _diskWrites;
}

void StoreWriter::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _waiting || _stop; });
        // A stop still writes what is waiting: it is the newest state the store handed over.
        if (!_waiting) return;
        Job job = std::move(*_waiting);
        _waiting.reset();
        // Set under the same lock that emptied the slot, so Drain cannot see both conditions clear
        // before the write is done.
        _busy = true;
        ++_diskWrites;
        lock.unlock();
        std::optional<Failure> failure = Write(job);
        lock.lock();
        _busy = false;
        _finished = job.generation;
        if (failure) _failures.push_back(std::move(*failure));
        else _succeeded = job.generation;
        _idle.notify_all();
    }
}

std::optional<StoreWriter::Failure> StoreWriter::Write(const Job& job) {
    auto fail = [&job](const char* step, FsStatus status, bool replaced = false) {
        return std::optional<Failure>(Failure{job.generation, step, std::move(status), replaced});
    };
    if (FsStatus s = _fs->WriteFile(_tempPath, *job.bytes); !s.Ok()) return fail("write", s);
    if (FsStatus s = _fs->FsyncFile(_tempPath); !s.Ok()) return fail("sync", s);
    if (_mainOnDisk) {
        // The current good store becomes the backup; until the next rename a crash finds it there.
        if (FsStatus s = _fs->Rename(_mainPath, _backupPath); !s.Ok()) return fail("keep backup", s);
        // Cleared at once because the main path is now empty: if the replace below fails, the next
        // job must skip this step rather than rename a file that has gone.
        _mainOnDisk = false;
    }
    if (FsStatus s = _fs->Rename(_tempPath, _mainPath); !s.Ok()) return fail("replace", s);
    _mainOnDisk = true;
    if (FsStatus s = _fs->FsyncDir(_dir); !s.Ok()) return fail("folder sync", s, true);
    return std::nullopt;
}

}  // namespace QXGame::Platform
