/*
 * Gives audio tests a small set of real stores instead of a full game boot. SetUp builds the
 * stores, publishes them through the raw GameEntry pointers and resets the static audio and
 * asset-id state, so SetUp must run before any helper. A test then fills the Sound table and the
 * asset-id table, and the code under test finds both through those globals. The fixture keeps
 * ownership throughout, and TearDown clears the globals before the stores are destroyed.
 */
#pragma once
// A Host with what sound needs: a settings store on an in-memory disk, a Sound table with the
// rows a test adds, the asset-id table for those ids, and a sound component with the game's four
// groups. Everything is put back in TearDown.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>

#include "platform/framework/GameEntry.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/audio/SoundExtension.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform/media/SoundComponent.h"
#include "support/HostFixture.h"
#include "tables/DataRows.h"

namespace QXGame::Testing {

class SoundTestFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        tables = std::make_unique<Platform::DataTableStore>(assets);
        sound = std::make_unique<Platform::SoundComponent>(&GetHost());
        for (const char* group : {"Music", "Sound", "UISound", "Dubbing"}) sound->AddSoundGroup(group);
        GameEntry::Setting = settings.get();
        GameEntry::Preferences = prefs.get();
        GameEntry::DataTable = tables.get();
        GameEntry::Sound = sound.get();
        // Both resets also run in TearDown, and each time the GameEntry pointers are set. This
        // state is static, so it would otherwise carry over from one test to the next.
        SoundExtension::ResetRunState();
        ResourceIdentificationTool::Dispose();
    }

    void TearDown() override {
        SoundExtension::ResetRunState();
        ResourceIdentificationTool::Dispose();
        GameEntry::Sound = nullptr;
        GameEntry::DataTable = nullptr;
        GameEntry::Preferences = nullptr;
        GameEntry::Setting = nullptr;
        HostFixture::TearDown();
    }

    // Sound rows (id, group, volume, loop).
    void AddSounds(std::initializer_list<std::tuple<int32_t, std::string, float, bool>> rows) {
        // The table is created on first use, so a test can call this several times, or together
        // with AddGameMusic, and the rows gather in one table.
        auto* table = tables->GetDataTable<DRSound>();
        if (!table) table = tables->CreateDataTable<DRSound>(nullptr);
        for (const auto& [id, group, volume, loop] : rows) {
            DRSound row;
            row.Id = id;
            row.SoundGroup = group;
            row.Volume = volume;
            row.Loop = loop;
            std::string error;
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(table->AddDataRow(std::move(row), error)) << error;
        }
    }

    // Asset-id entries "Assets/Sounds/<id>.ogg" for these ids.
    void AddSoundPaths(std::initializer_list<int32_t> ids) {
        std::string xml = "<Root>";
        for (int32_t id : ids)
            xml += "<Resource AssetID=\"" + std::to_string(id) + "\" AssetPath=\"" + PathOf(id) + "\" />";
        xml += "</Root>";
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(xml));
    }
    static std::string PathOf(int32_t id) { return "Assets/Sounds/" + std::to_string(id) + ".ogg"; }

    // The music rows of the game and their paths: 83000..83010 in "Music", looped.
    void AddGameMusic() {
        auto* table = tables->GetDataTable<DRSound>();
        if (!table) table = tables->CreateDataTable<DRSound>(nullptr);
        // Both ends are included, which gives eleven rows. The id list passed to AddSoundPaths
        // below repeats the range by hand, so change the two together.
        for (int32_t id = 83000; id <= 83010; ++id) {
            DRSound row;
            row.Id = id;
            row.SoundGroup = "Music";
            row.Volume = 0.8f;
            row.Loop = true;
            std::string error;
            ASSERT_TRUE(table->AddDataRow(std::move(row), error)) << error;
        }
        AddSoundPaths({83000, 83001, 83002, 83003, 83004, 83005, 83006, 83007, 83008, 83009, 83010});
    }

    // Members are destroyed in reverse order. Settings is built on prefs and tables on assets, so
    // each user is declared after what it uses.
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
    Platform::FileAssets assets;
    std::unique_ptr<Platform::DataTableStore> tables;
    std::unique_ptr<Platform::SoundComponent> sound;
};

}  // namespace QXGame::Testing
