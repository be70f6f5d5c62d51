#pragma once
// A preference store and settings view on an in-memory disk, installed into GameEntry for the
// test and taken out again afterwards, with the known-key list and the save gate reset.
#include <gtest/gtest.h>

#include <memory>

#include "platform/framework/GameEntry.h"
#include "core/framework/PlayerPrefsKeyTool.h"
#include "core/framework/SaveGate.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"

namespace QXGame {

class PreferenceTestFixture : public ::testing::Test {
protected:
    static constexpr const char* kDir = "/data";

    void SetUp() override {
        PlayerPrefsKeyTool::Dispose();
        SaveGate::Reset();
        Reopen();
    }

    void TearDown() override {
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
        PlayerPrefsKeyTool::Dispose();
        SaveGate::Reset();
    }

    // A new run on the same disk: a fresh store and view, the hook the boot installs, and a
    // known-key list that is read again on first use.
    void Reopen() {
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
        PlayerPrefsKeyTool::Dispose();
        settings.reset();
        prefs.reset();  // its writer finishes before the next run opens the files
        prefs = std::make_unique<Platform::PreferenceStore>(fs, kDir);
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        settings->SetCheckSettingNameIsCorrectAction([](std::string_view name, bool isWrite) {
            if (isWrite) PlayerPrefsKeyTool::Instance().AddKey(name);
        });
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
    }

    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
};

}  // namespace QXGame
