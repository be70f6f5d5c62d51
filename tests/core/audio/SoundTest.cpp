// Sound effects, voice lines, music tracks and group switches by sound id, on the headless
// sound component; and the vibration player's pulses.
#include <gtest/gtest.h>

#include <optional>

#include "core/audio/SoundExtension.h"
#include "core/audio/VibrateManager.h"
#include "core/audio/SoundTestFixture.h"
#include "tables/Constant.h"

namespace QXGame::Testing {
namespace {

// The rows give id, group, volume and loop flag. The two gaps, a row without a path and a path
// without a row, let the tests tell which of the two each kind of play depends on.
class SoundTest : public SoundTestFixture {
protected:
    void SetUp() override {
        SoundTestFixture::SetUp();
        AddSounds({{82000, "UISound", 0.9f, false}, {82006, "Sound", 1.0f, false}, {83010, "Music", 0.7f, true},
                   {83001, "Music", 0.8f, true}, {82099, "UISound", 1.0f, false}});
        // 82099 has a row but no asset path; 84000 has a path but no row.
        AddSoundPaths({82000, 82006, 83010, 83001, 84000});
    }
};

TEST_F(SoundTest, PlaySoundFollowsTheRowAndTheMuteSetting) {
    std::optional<int32_t> id = SoundExtension::PlaySound(*sound, 82000);
    ASSERT_TRUE(id.has_value());
    const Platform::SoundPlayRecord* r = sound->Find(*id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->assetName, PathOf(82000));
    EXPECT_EQ(r->soundGroup, "UISound");
    EXPECT_FLOAT_EQ(r->params.volumeInSoundGroup, 0.9f);
    EXPECT_FALSE(r->params.loop);
    EXPECT_EQ(r->loadPriority, 30);
    EXPECT_FALSE(r->userData.has_value());

    // The two failures differ: a missing row gives no value at all, while a missing path gives an
    // optional that holds -1. A caller testing only has_value() would take the second for a play.
    EXPECT_EQ(SoundExtension::PlaySound(*sound, 84000), std::nullopt);  // no row
    EXPECT_EQ(SoundExtension::PlaySound(*sound, 82099), std::optional<int32_t>(-1));  // no path

    settings->SetBool(Constant::Setting::SoundMuted, true);
    // The count is taken after the plays above, so the comparison below shows that muted calls add
    // nothing to the history, not even a failed record. PlayDubbing obeys the same setting but
    // answers -1, as it returns a plain integer.
    const size_t plays = sound->History().size();
    EXPECT_EQ(SoundExtension::PlaySound(*sound, 82000), std::nullopt);
    EXPECT_EQ(SoundExtension::PlayDubbing(*sound, 82006), -1);
    EXPECT_EQ(sound->History().size(), plays);
}

TEST_F(SoundTest, DubbingAndPlaysByAssetIdCarryTheirParameters) {
    // PlaySound refuses 84000 for want of a row; dubbing needs only the asset path, so the same id
    // plays here.
    const int32_t id = SoundExtension::PlayDubbing(*sound, 84000);
    ASSERT_GT(id, 0);
    const Platform::SoundPlayRecord* r = sound->Find(id);
    EXPECT_EQ(r->soundGroup, "Dubbing");
    EXPECT_FLOAT_EQ(r->params.maxDistance, 100.0f);
    EXPECT_FLOAT_EQ(r->params.volumeInSoundGroup, 1.0f);
    EXPECT_EQ(r->loadPriority, 30);
    EXPECT_EQ(SoundExtension::PlayDubbing(*sound, 99999), -1);  // no path

    // The row of 82006 has volume 1.0 and no loop. Reading back 0.3 and a loop shows that this
    // call takes its values from the arguments, not from the row.
    const int32_t byId =
        SoundExtension::PlaySoundByAssetID(*sound, 82006, "Sound", 0.5f, 2.0f, 0.3f, 7, 50.0f, 0.0f, 1.5f, true);
    const Platform::SoundPlayRecord* p = sound->Find(byId);
    EXPECT_FLOAT_EQ(p->params.spatialBlend, 0.5f);
    EXPECT_FLOAT_EQ(p->params.time, 2.0f);
    EXPECT_FLOAT_EQ(p->params.volumeInSoundGroup, 0.3f);
    EXPECT_EQ(p->params.priority, 7);
    EXPECT_FLOAT_EQ(p->params.pitch, 1.5f);
    EXPECT_TRUE(p->params.loop);
}

TEST_F(SoundTest, OneMusicTrackAtATimeWithFades) {
    std::optional<int32_t> first = SoundExtension::PlayMusic(*sound, 83010, std::string("ctx"));
    ASSERT_TRUE(first);
    const Platform::SoundPlayRecord* r = sound->Find(*first);
    EXPECT_EQ(r->params.priority, 64);
    EXPECT_EQ(r->loadPriority, 20);
    EXPECT_TRUE(r->params.loop);
    EXPECT_EQ(std::any_cast<std::string>(r->userData), "ctx");
    EXPECT_EQ(SoundExtension::CurrentMusicID, 83010);

    StepSeconds(0.5);
    // The target is the row's volume, 0.7, so half the fade gives 0.35. The tolerance of 0.02
    // covers about 0.03 s of fading, which leaves room for frame steps.
    EXPECT_NEAR(sound->CurrentVolume(*first), 0.7f * 0.5f, 0.02f);  // half way into the 1 s fade-in
    // 1.5 s in total, past the end of the fade, so the volume must now equal the row's exactly.
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(sound->CurrentVolume(*first), 0.7f);

    // Id 0: nothing happens, the track goes on.
    EXPECT_EQ(SoundExtension::PlayMusic(*sound, 0), std::nullopt);
    EXPECT_TRUE(sound->IsPlaying(*first));
    EXPECT_EQ(SoundExtension::s_MusicSerialId, first);

    // Starting another track does not cut the first: both are in play for the 1 s cross-fade.
    // After 0.5 s the first is at 0.35, and after 1.1 s it is gone and only the second is left.
    std::optional<int32_t> second = SoundExtension::PlayMusic(*sound, 83001);
    ASSERT_TRUE(second);
    StepSeconds(0.5);
    EXPECT_TRUE(sound->IsPlaying(*first));  // still fading out
    EXPECT_NEAR(sound->CurrentVolume(*first), 0.7f * 0.5f, 0.02f);
    StepSeconds(0.6);
    EXPECT_FALSE(sound->IsPlaying(*first));
    EXPECT_EQ(sound->Playing().size(), 1u);
    EXPECT_EQ(SoundExtension::CurrentMusicID, 83001);

    SoundExtension::StopMusic(*sound);
    // The serial id is cleared at once although the track still fades, so an empty id does not
    // mean silence yet; that is checked 1.1 s later.
    EXPECT_EQ(SoundExtension::s_MusicSerialId, std::nullopt);
    StepSeconds(1.1);
    EXPECT_TRUE(sound->Playing().empty());
}

TEST_F(SoundTest, TheMutedMusicGroupKeepsMusicSilentAndASavedConfigurationComesBack) {
    SoundExtension::Mute(*sound, "Music", true);
    std::optional<int32_t> id = SoundExtension::PlayMusic(*sound, 83010);
    ASSERT_TRUE(id);
    // Waits out the 1 s fade-in. Before that, a volume near zero could come from the fade and
    // would not prove the mute.
    StepSeconds(1.2);
    EXPECT_TRUE(sound->IsPlaying(*id));
    EXPECT_EQ(sound->CurrentVolume(*id), 0.0f);

    Platform::AudioConfiguration saved = sound->GetAudioConfiguration();
    // Has to come before the configuration is changed: the play with true as its last argument
    // must bring back the one in force at this stop, not the changed one.
    SoundExtension::StopMusic(*sound, true);
    Platform::AudioConfiguration changed = saved;
    changed.sampleRate = 22050;
    sound->ResetAudioConfiguration(changed);
    SoundExtension::PlayMusic(*sound, 83010, {}, true);
    EXPECT_EQ(sound->GetAudioConfiguration(), saved);
}

TEST_F(SoundTest, GroupSwitchesIgnoreNamesWithoutAGroup) {
    struct Case {
        const char* name;
        bool muted;
        float volume;
    };
    SoundExtension::SetVolume(*sound, "Sound", 0.25f);
    SoundExtension::Mute(*sound, "UISound", true);
    SoundExtension::Mute(*sound, "", true);
    SoundExtension::Mute(*sound, "Nope", true);
    SoundExtension::SetVolume(*sound, "Nope", 0.5f);
    // Mute and volume are separate: UISound is muted yet still reports 1.0. A name without a group
    // reads as muted with volume 0, even "Nope", which was given 0.5 above.
    for (const Case& c : {Case{"Sound", false, 0.25f}, Case{"UISound", true, 1.0f}, Case{"Music", false, 1.0f},
                          Case{"", true, 0.0f}, Case{"Nope", true, 0.0f}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoundExtension::IsMuted(*sound, c.name), c.muted);
        EXPECT_FLOAT_EQ(SoundExtension::GetVolume(*sound, c.name), c.volume);
    }
    // Neither the setters nor the getters may create a group for an unknown name.
    EXPECT_FALSE(sound->HasSoundGroup("Nope"));
}

TEST_F(SoundTest, SetVolumeFlushesTheSettingsStore) {
    settings->SetBool(Constant::Setting::MusicMuted, true);  // not flushed yet
    // Changes a different setting from the one above, so finding MusicMuted on disk shows that the
    // whole store was saved and not just the volume.
    SoundExtension::SetVolume(*sound, "Music", 0.4f);
    prefs->WaitForWriter();  // the save was handed over; what the disk holds once it is written:
    // A second store over the same file system sees only what was written, not the values the
    // first holds in memory. The default of 0 below makes a missing entry fail the test.
    Platform::PreferenceStore reread(fs, "/data");
    EXPECT_EQ(reread.GetInt(std::string(Constant::Setting::MusicMuted), 0), 1);
}

TEST_F(SoundTest, APlayIntoAMissingGroupIsRecordedAsFailedAndNeverSounds) {
    Platform::ScopedLogCapture log;
    // A failed play still returns an id, through which the record and its failure text can be
    // found. StopSound answers false for it because nothing is playing.
    const int32_t id = sound->PlaySound("Assets/Sounds/x.ogg", "Ambience");
    EXPECT_FALSE(sound->IsPlaying(id));
    EXPECT_FALSE(sound->Find(id)->failure.empty());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Sound group 'Ambience' is not exist."));
    EXPECT_FALSE(sound->StopSound(id));
}

TEST_F(SoundTest, AClipOfKnownLengthEndsUnlessItLoops) {
    // Both plays share this 0.5 s clip, so after 0.6 s the loop flag alone decides which of them
    // still sounds.
    sound->SetClipLength("Assets/a.ogg", 0.5f);
    const int32_t once = sound->PlaySound("Assets/a.ogg", "Sound");
    Platform::PlaySoundParams looped;
    looped.loop = true;
    const int32_t loop = sound->PlaySound("Assets/a.ogg", "Sound", 0, looped);
    StepSeconds(0.6);
    EXPECT_FALSE(sound->IsPlaying(once));
    EXPECT_TRUE(sound->IsPlaying(loop));
}

// Drives the vibration player by hand and reads the pulses the host's device recorded. The player
// is a shared instance, so it is disposed before and after each test to keep a running loop from
// reaching the next one.
class VibrateTest : public SoundTestFixture {
protected:
    void SetUp() override {
        SoundTestFixture::SetUp();
        VibrateManager::Dispose();
        // The player has switched vibration on.
        settings->SetBool(Constant::Setting::VibrationMuted, false);
    }
    void TearDown() override {
        VibrateManager::Dispose();
        SoundTestFixture::TearDown();
    }
    // Calls the player's Update directly without stepping the host. At 60 frames a second, 10
    // frames are about 0.17 s and 60 are one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) VibrateManager::Instance().Update(1.0f / 60.0f);
    }
};

TEST_F(VibrateTest, OnePulseOfFifteenMillisecondsPerShortVibration) {
    struct Case {
        const char* name;
        void (VibrateManager::*play)();
        int32_t amplitude;
    };
    for (const Case& c : {Case{"PlayOnce", &VibrateManager::PlayOnce, 80},
                          Case{"PlayOnceMerge", &VibrateManager::PlayOnceMerge, 80},
                          Case{"PlayOnceStrength", &VibrateManager::PlayOnceStrength, 140}}) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that the single pulse expected below belongs to this call
        // alone.
        GetHost().Device().vibrations.clear();
        (VibrateManager::Instance().*c.play)();
        // About 0.17 s, far longer than the 15 ms pulse, so an unwanted second pulse would show
        // and isPlaying has time to fall back to false.
        Frames(10);
        const auto& pulses = GetHost().Device().vibrations;
        ASSERT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses[0].milliseconds, 15);
        EXPECT_EQ(pulses[0].amplitude, c.amplitude);
        EXPECT_FALSE(VibrateManager::Instance().isPlaying);
    }
}

TEST_F(VibrateTest, ALoopPulsesUntilStoppedAndPlayOnceIfNotPlayingLeavesItAlone) {
    VibrateManager& v = VibrateManager::Instance();
    v.PlayOnceStrength();
    v.PlayVibrateLoop();  // keeps the amplitudes it had
    // Must have no effect while the loop runs; the pulse count and the amplitude of 140 checked
    // below would reveal a takeover.
    v.PlayOnceIfNotPlaying();
    EXPECT_FLOAT_EQ(v.VibrateInterval, 0.1f);
    Frames(60);  // one second: a pulse every 0.115 s plus the frame it waits on
    // A reference to the device's live list, while the count below is a copy. After the stop, the
    // same reference therefore shows whether any pulse was added.
    const auto& vibrations = GetHost().Device().vibrations;
    const size_t pulses = vibrations.size();
    // 0.115 s is 6.9 frames, so a pulse comes every 7 or 8 whole frames. 60 / 8 = 7.5 and 60 / 7 =
    // 8.6, hence the range from 7 to 9.
    EXPECT_GE(pulses, 7u);
    EXPECT_LE(pulses, 9u);
    EXPECT_EQ(vibrations.back().amplitude, 140);
    v.StopVibrate();
    Frames(60);
    EXPECT_EQ(vibrations.size(), pulses);
}

TEST_F(VibrateTest, HonoursTheVibrationSettingAbsentMeaningOff) {
    struct Case {
        const char* name;
        std::optional<bool> muted;  // nullopt: the setting is absent
        bool withStore;
        bool vibrates;
    };
    for (const Case& c : {Case{"absent", std::nullopt, true, false}, Case{"muted", true, true, false},
                          Case{"switched on", false, true, true}, Case{"no settings store", std::nullopt, false, false}}) {
        SCOPED_TRACE(c.name);
        VibrateManager::Dispose();
        GetHost().Device().vibrations.clear();
        // The previous case may have left a value behind, and the absent case needs there to be
        // none.
        settings->RemoveSetting(Constant::Setting::VibrationMuted);
        if (c.muted) settings->SetBool(Constant::Setting::VibrationMuted, *c.muted);
        // Only the global pointer is cleared; the settings object lives on, and the pointer is put
        // back at the end of the case so that the next one finds its store.
        if (!c.withStore) GameEntry::Setting = nullptr;
        VibrateManager& v = VibrateManager::Instance();
        v.PlayOnce();
        Frames(10);
        v.PlayOnceStrength();
        Frames(10);
        v.PlayVibrateLoop();
        Frames(10);
        v.StopVibrate();
        // On: one pulse each for the two short vibrations, at least one from the loop.
        if (c.vibrates) EXPECT_GE(GetHost().Device().vibrations.size(), 3u);
        else EXPECT_TRUE(GetHost().Device().vibrations.empty());
        GameEntry::Setting = settings.get();
    }
}

TEST_F(VibrateTest, SwitchingVibrationOffEndsARunningLoop) {
    VibrateManager& v = VibrateManager::Instance();
    v.PlayVibrateLoop();
    Frames(30);
    const size_t before = GetHost().Device().vibrations.size();
    // Without a pulse before the switch, the checks below would pass for a loop that never ran.
    ASSERT_GT(before, 0u);
    // StopVibrate is not called here: the running loop has to notice the changed setting during
    // its own updates and end itself.
    settings->SetBool(Constant::Setting::VibrationMuted, true);
    Frames(60);
    EXPECT_LE(GetHost().Device().vibrations.size(), before);
    EXPECT_FALSE(v.isPlaying);
}

}  // namespace
}  // namespace QXGame::Testing
