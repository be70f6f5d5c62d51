// The player profile: a new profile, the default name, level-ups and their reports, the level
// requirements and what happens at the top of the level table or past its end.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/data/ProxyTestFixture.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using Testing::EventLog;

// Exercises UserData, the record behind UserProxy, against a level table of three rows and a
// configured default name. SetUp adds both before the boot and then hooks listeners on mission
// reports, unlock triggers and the level event; the three write into one log, so the order among
// them can be compared as one text. Tests set the level and fans directly on the record to reach a
// state without playing up to it, and step 1.6 seconds where they need the throttled save to have
// reached the settings.
class UserProxyTest : public Testing::ProxyTestFixture {
protected:
    void SetUp() override {
        ProxyTestFixture::SetUp();
        // (level, profit to unlock, fans to unlock, staff limit); level 3 is the highest.
        AddUserLevels({{1, 0, 200, 5}, {2, 1, 500, 8}, {3, 0, 900, 12}});
        config->AddConfig(std::string(Constant::Config::Game_DefaultNicknames), "Rookie");
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {ProxyInitData::Of<UserProxy>(), ProxyInitData::Of<UnifyFunctionUnlockProxy>()};
        manager->InitProxy({});
        // Two proxies need one frame for the second and one to end the boot; the third is slack.
        StepFrames(3);
        user = UserProxy::UserData();
        ASSERT_NE(user, nullptr);

        // The listeners are added after the boot, so nothing reported while the proxies register
        // gets into the log.
        UnifyMissionManager::ReportObservers().AddListener(EventAction<const UnifyMissionReport&>::ListenerType::Make(
            ListenerOwner::Plain(this), "missions", [this](const UnifyMissionReport& r) {
                log.Add("mission " + std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.num) +
                        (r.datas ? " with data" : ""));
            }));
        UnifyFunctionUnlockProxy::TriggerObservers().AddListener(
            EventAction<const UnifyFunctionUnlockTrigger&>::ListenerType::Make(
                ListenerOwner::Plain(this), "unlocks", [this](const UnifyFunctionUnlockTrigger& t) {
                    // Triggers of other kinds are passed over, so the log holds only those that a
                    // player level raises.
                    if (t.kind == UnifyFunctionUnlockTrigger::Kind::PlayerLevel)
                        log.Add("unlock player level " + std::to_string(t.level));
                }));
        user->RefreshLevelEvent.AddListener(
            EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "level", [this] { log.Add("level event"); }));
    }

    void TearDown() override {
        // The listeners capture this fixture, and the observer lists are shared between tests: one
        // left behind would be called on a fixture that no longer exists.
        UnifyMissionManager::ReportObservers().RemoveAllListeners();
        UnifyFunctionUnlockProxy::TriggerObservers().RemoveAllListeners();
        ProxyTestFixture::TearDown();
    }

    std::string StoredProfile() { return settings->GetString(Constant::Setting::UserProxy, "<missing>"); }

    UserData* user = nullptr;
    EventLog log;
};

TEST_F(UserProxyTest, ANewProfileAndItsDefaultName) {
    EXPECT_EQ(UserProxy::UserLevel(), 1);
    EXPECT_EQ(UserProxy::Fans(), 100);
    EXPECT_FALSE(user->userName.has_value());
    EXPECT_EQ(StoredProfile(), R"({"UserData":{"userName":null,"userLevel":1,"fans":100}})");

    // The first read stores the configured name and asks for a save; the next read keeps it.
    EXPECT_EQ(UserProxy::UserName(), "Rookie");
    EXPECT_EQ(user->userName, "Rookie");
    EXPECT_TRUE(ProxyManager::UserProxy()->HasPendingSave());
    StepSeconds(1.6);
    EXPECT_EQ(StoredProfile(), R"({"UserData":{"userName":"Rookie","userLevel":1,"fans":100}})");
    // With the configured name gone, the next read can only be answered from the profile.
    config->RemoveConfig(Constant::Config::Game_DefaultNicknames);
    EXPECT_EQ(UserProxy::UserName(), "Rookie");
}

TEST_F(UserProxyTest, SettingTheNameRaisesItsEventAndSaves) {
    int raised = 0;
    user->RefreshNameEvent.AddListener(
        EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "name", [&] { ++raised; }));
    // The overload with an argument sets the name, the one without reads it.
    UserProxy::UserName(std::string("Mia"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(UserProxy::UserName(), "Mia");
    StepSeconds(1.6);
    EXPECT_EQ(StoredProfile(), R"({"UserData":{"userName":"Mia","userLevel":1,"fans":100}})");
}

TEST_F(UserProxyTest, AddingFansSaves) {
    user->AddFans(150);
    // A new profile starts with 100 fans, so 150 more make 250.
    EXPECT_EQ(UserProxy::Fans(), 250);
    StepSeconds(1.6);
    EXPECT_EQ(StoredProfile(), R"({"UserData":{"userName":null,"userLevel":1,"fans":250}})");
}

TEST_F(UserProxyTest, UpgradeNeedsTheFansAndProfitOfTheCurrentLevel) {
    // (fans held, can upgrade) against level 1's 200 fans and 0 profit per second.
    const std::pair<int64_t, bool> cases[] = {{199, false}, {200, true}, {201, true}};
    // The requirement is inclusive: 199 fans fall short, and exactly 200 are enough.
    for (const auto& [fans, expected] : cases) {
        SCOPED_TRACE(fans);
        user->fans = fans;
        EXPECT_EQ(user->CanUpgradeLevel(), expected);
    }
    EXPECT_EQ(user->GetFansToUnlock(), 200);
    EXPECT_EQ(user->GetProfitToUnlock(), 0);

    // Level 2 also wants 1 profit per second, which a game without a business does not make.
    user->userLevel = 2;
    // Far above the 500 fans that level 2 asks for, so only the missing profit can be the reason
    // for the refusal.
    user->fans = 100000;
    EXPECT_EQ(user->GetProfitToUnlock(), 1);
    EXPECT_FALSE(user->CanUpgradeLevel());
}

TEST_F(UserProxyTest, ALevelUpRunsItsStepsInOrderAndRefetchesTheRows) {
    EXPECT_EQ(user->GetFansToUnlock(), 200);  // caches level 1's row
    EXPECT_EQ(user->GetHireStaffUpperLimit(false), 5);
    // The flag asks for the next level's limit: false reads 5 from row 1, true reads 8 from row 2.
    EXPECT_EQ(user->GetHireStaffUpperLimit(true), 8);
    user->fans = 200;

    EXPECT_TRUE(user->UpgradeLevel());
    // The level event comes first, then the mission report, then the unlock trigger, which already
    // carries the new level. The report has no data, or its entry would say so.
    EXPECT_EQ(log.Joined(), "level event mission 9x1 unlock player level 2");
    EXPECT_EQ(user->GetLevel(), 2);
    EXPECT_EQ(user->GetFans(), 200);  // fans are not spent
    // A row still cached from before the level-up would answer 200 here.
    EXPECT_EQ(user->GetFansToUnlock(), 500);
    EXPECT_EQ(user->GetHireStaffUpperLimit(false), 8);
    EXPECT_EQ(user->GetHireStaffUpperLimit(true), 12);
    StepSeconds(1.6);
    EXPECT_EQ(StoredProfile(), R"({"UserData":{"userName":null,"userLevel":2,"fans":200}})");
}

TEST_F(UserProxyTest, TheHighestLevelRefusesALevelUp) {
    user->userLevel = 3;
    EXPECT_TRUE(user->IsMaxLevel());
    // Its requirements are met, but there is nothing to offer.
    user->fans = 100000;
    EXPECT_FALSE(user->CanUpgradeLevel());
    // With no next level the answer is -1, which a caller can tell from the 0 that a level without
    // its own row gives.
    EXPECT_EQ(user->GetHireStaffUpperLimit(true), -1);
    // Opened only after the questions above, so the warning it finds must come from UpgradeLevel.
    Platform::ScopedLogCapture capture;
    EXPECT_FALSE(user->UpgradeLevel());
    EXPECT_EQ(user->GetLevel(), 3);
    EXPECT_EQ(log.Joined(), "");
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "highest level"));
    // A refused level-up changes nothing, so it must not ask for a save either.
    EXPECT_FALSE(ProxyManager::UserProxy()->HasPendingSave());
}

TEST_F(UserProxyTest, ALevelWithoutItsRowAnswersLoggedDefaults) {
    // e.g. a save from a build with more levels, or an edited one
    for (std::int32_t level : {7, 0, -2, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(level);
        user->userLevel = level;
        // A new capture for each level starts the count of errors at zero again.
        Platform::ScopedLogCapture capture;
        EXPECT_EQ(user->GetFansToUnlock(), 0);
        EXPECT_EQ(user->GetProfitToUnlock(), 0);
        EXPECT_EQ(user->GetHireStaffUpperLimit(false), 0);
        // Both requirements read as 0 here, which the profile's 100 fans would meet. Level 0 even
        // has a next level, so there the refusal must come from the missing row.
        EXPECT_FALSE(user->CanUpgradeLevel());
        EXPECT_EQ(user->IsMaxLevel(), level != 0);  // level 0 has a next level, 1; the others none
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);  // once per missing level, not per call
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "no row for level " + std::to_string(level)));
    }
}

TEST_F(UserProxyTest, PlatformLevelFollowsThePlatformUnlockedAtThePlayersLevel) {
    auto* platforms = tables->CreateDataTable<DRLivePlatform>(nullptr);
    for (auto [id, unlockLevel] : {std::pair{4, 1}, std::pair{6, 3}}) {
        DRLivePlatform row;
        row.Id = id;
        row.UnlockByPlayerLevel = unlockLevel;
        std::string error;
        ASSERT_TRUE(platforms->AddDataRow(std::move(row), error));
    }
    // (player level, platform level)
    for (auto [level, expected] : {std::pair{1, 4}, std::pair{2, 15}, std::pair{3, 6}}) {
        SCOPED_TRACE(level);
        user->userLevel = level;
        // The unlock level has to match exactly: no platform unlocks at level 2, so the answer is
        // 15, the same as GetMaxPlatFormLevel, and not platform 4, which level 1 already unlocked.
        EXPECT_EQ(user->GetCurrentPlatFormLevel(), expected);
    }
    EXPECT_EQ(UserData::GetMaxPlatFormLevel(), 15);
}

TEST_F(UserProxyTest, StaticAccessorsAnswerDefaultsWithoutAProfile) {
    // From here on the user pointer from SetUp must not be used, as its proxy goes with the
    // manager. TearDown disposes again, so Dispose has to cope with there being no manager.
    ProxyManager::Dispose();
    StepFrames(1);
    EXPECT_EQ(UserProxy::UserData(), nullptr);
    EXPECT_EQ(UserProxy::UserLevel(), 0);
    EXPECT_EQ(UserProxy::Fans(), 0);
    EXPECT_EQ(UserProxy::UserName(), "");
    // Level rows come from the table store and not from the profile, so level 2 is still answered;
    // level 4 lies past the last row.
    EXPECT_EQ(UserProxy::GetDRUserLevel(2)->StaffUpperLimit, 8);
    EXPECT_EQ(UserProxy::GetDRUserLevel(4), nullptr);
}

}  // namespace
}  // namespace QXGame
