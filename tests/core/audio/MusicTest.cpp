// The background music following the game states: the 0.2 s delay, the 1 s fades on the game's
// own time, the default track, and the states and forms that leave the music alone.
#include <gtest/gtest.h>

#include "core/states/GameStateTestFixture.h"

namespace QXGame::Testing {
namespace {

class MusicTest : public GameStateTestFixture {
protected:
    void SetUp() override {
        GameStateTestFixture::SetUp();
        AddGameMusic();
    }
    // The tracks sounding now, by asset.
    std::vector<std::string> Sounding() const {
        std::vector<std::string> out;
        for (const auto* r : sound->Playing()) out.push_back(r->assetName);
        return out;
    }
    std::optional<int32_t> Music() const { return SoundExtension::s_MusicSerialId; }
};

TEST_F(MusicTest, TheMusicFollowsTheStatesWithItsDelayAndFades) {
    BGMManager::Instance().Init();
    BGMManager::Instance().RegisterStateBGM<GameState_Live>(83001);

    ASSERT_TRUE(SwitchTo<GameState_Home>());
    StepSeconds(0.15);
    EXPECT_TRUE(Sounding().empty());  // 0.2 s after the state change
    StepSeconds(0.1);
    ASSERT_EQ(Sounding(), std::vector<std::string>{PathOf(83010)});
    const int32_t home = *Music();
    EXPECT_LT(sound->CurrentVolume(home), 0.8f * 0.2f);  // fading in
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(sound->CurrentVolume(home), 0.8f);
    EXPECT_EQ(BGMManager::Instance().curBgmId(), 83010);

    // The shop has no track of its own: the default, which is playing already, goes on.
    const size_t plays = sound->History().size();
    ASSERT_TRUE(SwitchTo<GameState_Shop>());
    StepSeconds(1.0);
    EXPECT_EQ(sound->History().size(), plays);
    EXPECT_EQ(Music(), home);

    ASSERT_TRUE(SwitchTo<GameState_Live>());
    StepSeconds(0.25);
    ASSERT_NE(Music(), home);
    const int32_t live = *Music();
    EXPECT_EQ(sound->Find(live)->assetName, PathOf(83001));
    StepSeconds(0.45);
    // The old track fades out while the new one fades in, both over 1 s from the switch of track.
    const float elapsed = static_cast<float>(GetTime().unscaledTime - sound->Find(live)->startTime);
    EXPECT_NEAR(elapsed, 0.5f, 0.05f);
    EXPECT_NEAR(sound->CurrentVolume(home), 0.8f * (1.0f - elapsed), 0.001f);
    EXPECT_NEAR(sound->CurrentVolume(live), 0.8f * elapsed, 0.001f);
    StepSeconds(0.6);
    EXPECT_EQ(Sounding(), std::vector<std::string>{PathOf(83001)});
    EXPECT_EQ(BGMManager::Instance().curBgmId(), 83001);
}

TEST_F(MusicTest, TheVideoStateAndTheLiveBroadcastLeaveTheMusicAlone) {
    BGMManager::Instance().Init();
    BGMManager::Instance().RegisterStateBGM<GameState_Business>(83002);
    BGMManager::Instance().RegisterStateBGM<GameState_Video>(83001);
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    StepSeconds(0.5);
    const std::optional<int32_t> home = Music();
    ASSERT_TRUE(home);

    Platform::VideoClipCatalog::Register("LaunchVideo.mp4", {30.0});
    ASSERT_TRUE(SwitchTo<GameState_Video>({}, ChangeGameStateData_Video::Create("LaunchVideo")));
    StepSeconds(0.5);
    EXPECT_EQ(Music(), home);

    // The broadcast's form, opened while the switch is under way, belongs to the new state and
    // is open when it becomes current: the broadcast plays its own music.
    GameStateManager::ChangeGameState<GameState_Business>();
    UIComponentExtend::OpenUIForm(*ui, UIFormType::LiveUI);
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    ASSERT_TRUE(GameStateManager::IsState<GameState_Business>());
    ASSERT_TRUE(IsOpen(10301));
    StepSeconds(0.5);
    EXPECT_EQ(Music(), home);
    EXPECT_EQ(BGMManager::Instance().curBgmId(), 83010);
}

TEST_F(MusicTest, TheFirstRegistrationOfAStateWinsAndNothingPlaysBeforeInit) {
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    StepSeconds(0.5);
    EXPECT_TRUE(sound->History().empty());

    BGMManager& bgm = BGMManager::Instance();
    bgm.Init();
    bgm.RegisterStateBGM<GameState_Home>(83005);
    EXPECT_EQ(bgm.BGMOf(typeid(GameState_Home)), 83010);
    EXPECT_EQ(bgm.BGMOf(typeid(GameState_Invest)), 83010);  // the default
    ASSERT_TRUE(SwitchTo<GameState_Shop>());
    StepSeconds(0.5);
    EXPECT_EQ(Sounding(), std::vector<std::string>{PathOf(83010)});
}

}  // namespace
}  // namespace QXGame::Testing
