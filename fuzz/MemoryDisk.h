#pragma once
// A preference store and settings view on a new in-memory disk, installed into GameEntry while
// it lives, with the known-key list and the save gate reset on both ends. The fuzzers make one
// for each input and drop it after: the disk keeps every file it ever wrote, and state carried
// from one input to the next would make the fuzzer's leak check scan the heap after every input.
#include <memory>

#include "core/framework/PlayerPrefsKeyTool.h"
#include "core/framework/SaveGate.h"
#include "platform/framework/GameEntry.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"

namespace QXGame {

struct MemoryDisk {
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
    std::unique_ptr<Platform::SettingsStore> settings = std::make_unique<Platform::SettingsStore>(*prefs);

    MemoryDisk() {
        SaveGate::Reset();
        PlayerPrefsKeyTool::Dispose();
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
    }
    ~MemoryDisk() {
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
        PlayerPrefsKeyTool::Dispose();
        SaveGate::Reset();
    }
    MemoryDisk(const MemoryDisk&) = delete;
    MemoryDisk& operator=(const MemoryDisk&) = delete;
};

}  // namespace QXGame
