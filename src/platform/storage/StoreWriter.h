#pragma once
// The one writer of a preference store: a background thread, owned by the store, that puts the
// bytes the store encoded on the disk with the durable replace (temporary file, fsync, the store
// file becomes the backup, the temporary file is renamed over it, folder fsync), so a save costs
// the frame its encoding and nothing of the disk.
//
// - The bytes handed over are immutable; the newest replace any not yet started, so a slow disk
//   writes the latest state once instead of every state in turn.
// - The thread touches only the file system, the store's paths and its own fields below: it
//   never logs and never calls game code. What went wrong waits in TakeFailures for the store to
//   report on the main thread.
// - The thread starts with the first hand-over; the destructor writes what is still waiting,
//   then stops it.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/FileSystem.h"

namespace QXGame::Platform {

class StoreWriter {
public:
    struct Failure {
        std::uint64_t generation = 0;
        const char* step = "";  // "write", "sync", "keep backup", "replace", "folder sync"
        FsStatus status;
        // The new file had already replaced the store when the step failed (only the folder
        // sync was missing): the next start loads it unless the power fails first.
        bool replaced = false;
    };

    StoreWriter(std::shared_ptr<IFileSystem> fs, std::string dir, std::string mainPath, std::string backupPath,
                std::string tempPath, bool mainOnDisk);
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Hands over the bytes of one state of the store (generations only grow).
    void Submit(std::shared_ptr<const std::string> bytes, std::uint64_t generation);
    // Waits until nothing is waiting or being written.
    void Drain();
    // The failed writes since the last call, oldest first.
    std::vector<Failure> TakeFailures();
    // The newest generation whose write finished, and the newest that succeeded (0: none).
    std::uint64_t FinishedGeneration() const;
    std::uint64_t SucceededGeneration() const;
    // Writes started on the disk so far (each one a full durable replace).
    std::uint64_t DiskWrites() const;

private:
    struct Job {
        std::shared_ptr<const std::string> bytes;
        std::uint64_t generation = 0;
    };

    void Run();
    // The durable replace; touches only the file system and _mainOnDisk.
    std::optional<Failure> Write(const Job& job);

    const std::shared_ptr<IFileSystem> _fs;
    const std::string _dir, _mainPath, _backupPath, _tempPath;
    // Writer thread only (and the constructor): the store file on disk is one this store loaded
    // or wrote, so it may become the backup.
    bool _mainOnDisk;

    mutable std::mutex _mutex;
    std::condition_variable _wake;  // a job or the stop request
    std::condition_variable _idle;  // a job finished
    std::optional<Job> _waiting;
    bool _busy = false;
    bool _stop = false;
    std::uint64_t _finished = 0;
    std::uint64_t _succeeded = 0;
    std::uint64_t _diskWrites = 0;
    std::vector<Failure> _failures;
    std::thread _thread;
};

}  // namespace QXGame::Platform
