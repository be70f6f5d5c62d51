/*
 * Pins shared constants to literal values, so a changed save key, badge path, request path, asset
 * name, event id or load priority fails a test. Tables pair each constant with its expected value
 * and a loop compares them. The later tests go beyond fixed values: they build badge paths from
 * ids, try addresses against IsBaseAddress, and flip a setting to see which base address
 * GetBaseURL returns. That last test replaces the shared GameEntry::Setting pointer while it runs
 * and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <memory>

#include "platform/framework/GameEntry.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/ConstantServerSettings.h"

namespace QXGame {
namespace {

// constant is only the label printed on failure. expected has to be typed out as a literal: filled
// from the constant itself, the check would pass whatever the value.
struct TextCase {
    std::string_view constant;
    std::string_view value;
    std::string_view expected;
};

// Every text constant against the exact text saves, servers and assets depend on. A typo
// "fixed" in one of these would silently orphan every player's saved value under the old key.
TEST(ConstantTest, TextConstantsKeepTheirExactSpelling) {
    using C = Constant;
    // Names and texts differ in places, so don't derive one from the other. KEY_LOGIN_Day_FIRST
    // holds KEY_LOGIN_FIRST_DAY, KEY_LOGIN_Num ends in capitals, the proxy keys add _Key, and
    // Language and the muted flags carry a "Setting." prefix that the other setting keys lack.
    // Badge paths spell out their parents before each slash, so renaming HomeEnter means changing
    // the paths beneath it too. The {0} and {1} in the request paths are placeholders and part of
    // the text.
    const TextCase cases[] = {
        {"Setting.Debugger_SkipLive", C::Setting::Debugger_SkipLive, "Debugger_SkipLive"},
        {"Setting.Debugger_BaseURL_Staging", C::Setting::Debugger_BaseURL_Staging, "Debugger_BaseURL_Staging"},
        {"Setting.KEY_LOGIN_TIME", C::Setting::KEY_LOGIN_TIME, "KEY_LOGIN_TIME"},
        {"Setting.Language", C::Setting::Language, "Setting.Language"},
        {"Setting.MusicMuted", C::Setting::MusicMuted, "Setting.MusicMuted"},
        {"Setting.SoundMuted", C::Setting::SoundMuted, "Setting.SoundMuted"},
        {"Setting.VibrationMuted", C::Setting::VibrationMuted, "Setting.VibrationMuted"},
        {"Setting.Test_Player_EnableDebug", C::Setting::Test_Player_EnableDebug, "Test_Player_EnableDebug"},
        {"Setting.CurrentApplicationVersion", C::Setting::CurrentApplicationVersion, "CurrentApplicationVersion"},
        {"Setting.StorageUnlock", C::Setting::StorageUnlock, "StorageUnlock"},
        {"Setting.BuffMaxTime_Income", C::Setting::BuffMaxTime_Income, "BuffMaxTime_Income"},
        {"Setting.LastUIPopOutTimeStamp", C::Setting::LastUIPopOutTimeStamp, "LastUIPopOutTimeStamp"},
        {"Setting.LastUIPopOutIndex", C::Setting::LastUIPopOutIndex, "LastUIPopOutIndex"},
        {"Setting.ClickLaunchButton", C::Setting::ClickLaunchButton, "ClickLaunchButton"},
        {"Setting.KEY_LOING_OUT_TIME", C::Setting::KEY_LOING_OUT_TIME, "KEY_LOING_OUT_TIME"},
        {"Setting.KEY_AD_DOUPLE_ROFILE", C::Setting::KEY_AD_DOUPLE_ROFILE, "KEY_AD_DOUPLE_ROFILE"},
        {"Setting.KEY_AD_WAITERSPEED_TOP", C::Setting::KEY_AD_WAITERSPEED_TOP, "KEY_AD_WAITERSPEED_TOP"},
        {"Setting.KEY_AD_SERVICETIME_HALF", C::Setting::KEY_AD_SERVICETIME_HALF, "KEY_AD_SERVICETIME_HALF"},
        {"Setting.KEY_LOGIN_Day_FIRST", C::Setting::KEY_LOGIN_Day_FIRST, "KEY_LOGIN_FIRST_DAY"},
        {"Setting.KEY_LOGIN_Num", C::Setting::KEY_LOGIN_Num, "KEY_LOGIN_NUM"},
        {"Setting.KEY_LOGIN_Week_First", C::Setting::KEY_LOGIN_Week_First, "KEY_LOGIN_Week_First"},
        {"Setting.KEY_ONLINE_TIME", C::Setting::KEY_ONLINE_TIME, "KEY_ONLINE_TIME"},
        {"Setting.FastSpeed", C::Setting::FastSpeed, "FastSpeed"},
        {"Setting.GameItemProxy", C::Setting::GameItemProxy, "GameItemProxy_Key"},
        {"Setting.UserProxy", C::Setting::UserProxy, "UserProxy_Key"},
        {"Setting.MainMissionProxy", C::Setting::MainMissionProxy, "MainMissionProxy_Key"},
        {"Setting.SevenDayActivityMissionProxy", C::Setting::SevenDayActivityMissionProxy,
         "SevenDayActivityMissionProxy_Key"},
        {"Setting.DailyMissionProxy", C::Setting::DailyMissionProxy, "DailyMissionProxy_Key"},
        {"Setting.UnifyFunctionUnlockProxy", C::Setting::UnifyFunctionUnlockProxy, "UnifyFunctionUnlockProxy_Key"},
        {"Setting.AnchorProxy", C::Setting::AnchorProxy, "AnchorProxy_Key"},
        {"Setting.BusinessProxy", C::Setting::BusinessProxy, "BusinessProxy_Key"},
        {"Setting.DrawCardProxy", C::Setting::DrawCardProxy, "DrawCardProxy_Key"},
        {"Setting.LiveProxy", C::Setting::LiveProxy, "LiveProxy_Key"},
        {"Setting.InvestProxy", C::Setting::InvestProxy, "InvestProxy_Key"},
        {"Setting.IAPProxy", C::Setting::IAPProxy, "IAPProxy_Key"},
        {"Setting.ADProxy", C::Setting::ADProxy, "ADProxy_Key"},
        {"Setting.TimeLimitActivityProxy", C::Setting::TimeLimitActivityProxy, "TimeLimitActivityProxy_Key"},

        {"RedPointPath.MainMission", C::RedPointPath::MainMission, "MainMission"},
        {"RedPointPath.PlayerInfoEnter", C::RedPointPath::PlayerInfoEnter, "PlayerInfoEnter"},
        {"RedPointPath.AnchorEnter", C::RedPointPath::AnchorEnter, "AnchorEnter"},
        {"RedPointPath.BusinessEnter", C::RedPointPath::BusinessEnter, "BusinessEnter"},
        {"RedPointPath.CompanyInfo", C::RedPointPath::CompanyInfo, "BusinessEnter/CompanyInfo"},
        {"RedPointPath.HomeEnter", C::RedPointPath::HomeEnter, "HomeEnter"},
        {"RedPointPath.SevenDayOpenServerEnter", C::RedPointPath::SevenDayOpenServerEnter,
         "HomeEnter/SevenDayOpenServerEnter"},
        {"RedPointPath.SevenDayOpenServerProgressNode", C::RedPointPath::SevenDayOpenServerProgressNode,
         "HomeEnter/SevenDayOpenServerEnter/ProgressNode"},
        {"RedPointPath.DailyMissionEnter", C::RedPointPath::DailyMissionEnter, "HomeEnter/DailyMissionEnter"},
        {"RedPointPath.DailyMissionProgressNode", C::RedPointPath::DailyMissionProgressNode,
         "HomeEnter/DailyMissionEnter/DailyMissionProgressNode"},
        {"RedPointPath.ProfitRankEnter", C::RedPointPath::ProfitRankEnter, "HomeEnter/ProfitRankEnter"},

        {"URL.Activation", C::URL::Activation, "/activation"},
        {"URL.StartActivity", C::URL::StartActivity, "/activity/start?activityId={0}"},
        {"URL.GetRankData", C::URL::GetRankData, "/activity/tokens/rank-list?activityId={0}&section={1}"},
        {"URL.SubmitRankData", C::URL::SubmitRankData, "/activity/tokens?activityId={0}&totalAmount={1}"},
        {"URL.Reset", C::URL::Reset, "/reset"},

        {"UIGroup.Default", C::UIGroup::Default, "Default"},
        {"UIGroup.BottomTab", C::UIGroup::BottomTab, "BottomTab"},
        {"UIGroup.Dialog", C::UIGroup::Dialog, "Dialog"},
        {"UIGroup.Loading", C::UIGroup::Loading, "Loading"},
        {"Layer.UILayerName", C::Layer::UILayerName, "UI"},
        {"Layer.TossLayerName", C::Layer::TossLayerName, "LuckyToss"},
        {"Scene.BusinessScene", C::Scene::BusinessScene,
         "Assets/GameAsset/Scenes/BusinessScene/BusinessScene.scene"},
        {"Config.Game_DefaultNicknames", C::Config::Game_DefaultNicknames, "Game.DefaultNicknames"},

        {"AtlasID.Feature", AtlasID::Feature, "FeatureUI"},
        {"AtlasID.AnchorArtName", AtlasID::AnchorArtName, "Anchor/AnchorName"},
        {"AtlasID.GameItemBg", AtlasID::GameItemBg, "GameItem/GameItemBg"},
        {"AtlasID.GameItemIcon", AtlasID::GameItemIcon, "GameItem/GameItemIcon"},
        {"AtlasID.LiveProfilePicture", AtlasID::LiveProfilePicture, "LiveModule/LiveProfilePicture"},
        {"AtlasID.AnchorCardShowImage", AtlasID::AnchorCardShowImage, "Anchor/CardShowImage"},
        {"AtlasID.BuildingInfoUI", AtlasID::BuildingInfoUI, "BusinessModule/BuildingInfoUI"},
        {"AtlasID.InvestEvent", AtlasID::InvestEvent, "InvestUI/InvestEvent"},
    };
    for (const auto& c : cases) {
        // EXPECT carries on after a mismatch, so one run lists every constant in the table that
        // has changed.
        EXPECT_EQ(c.value, c.expected) << c.constant;
    }
}

// The same idea for numbers, with the expected value again a literal.
struct NumberCase {
    std::string_view constant;
    int32_t value;
    int32_t expected;
};

TEST(ConstantTest, EventIdsAndLoadPrioritiesKeepTheirValues) {
    using C = Constant;
    // The ids 500 to 504 run without a gap, so slipping a new one in between and moving the rest
    // up would show here as a mismatch. 1000, 1016 and 1038 do the same for a wider range. Load
    // priorities may coincide: config, data table and dictionary assets share 100, fonts and UI
    // forms share 50, and scenes have 0.
    const NumberCase cases[] = {
        {"Event.CurrencyChange", C::Event::CurrencyChange, 1},
        {"Event.OnIap", C::Event::OnIap, 231},
        {"Event.RefreshBuildingInfo", C::Event::RefreshBuildingInfo, 500},
        {"Event.RefreshBusinessTotalProfit", C::Event::RefreshBusinessTotalProfit, 501},
        {"Event.NotifyShowAnchorProfitBuff", C::Event::NotifyShowAnchorProfitBuff, 502},
        {"Event.NotifyFinishLiveTransition", C::Event::NotifyFinishLiveTransition, 503},
        {"Event.NotifyFunctionEnterButton", C::Event::NotifyFunctionEnterButton, 504},
        {"Event.NextDayCome", C::Event::NextDayCome, 1000},
        {"Event.WaiterUnlockAboutPaidPlayer", C::Event::WaiterUnlockAboutPaidPlayer, 1016},
        {"Event.RefreshDiamondOrADUnlockSlot", C::Event::RefreshDiamondOrADUnlockSlot, 1038},
        {"AssetPriority.ConfigAsset", C::AssetPriority::ConfigAsset, 100},
        {"AssetPriority.DataTableAsset", C::AssetPriority::DataTableAsset, 100},
        {"AssetPriority.DictionaryAsset", C::AssetPriority::DictionaryAsset, 100},
        {"AssetPriority.FontAsset", C::AssetPriority::FontAsset, 50},
        {"AssetPriority.MusicAsset", C::AssetPriority::MusicAsset, 20},
        {"AssetPriority.SceneAsset", C::AssetPriority::SceneAsset, 0},
        {"AssetPriority.SoundAsset", C::AssetPriority::SoundAsset, 30},
        {"AssetPriority.UIFormAsset", C::AssetPriority::UIFormAsset, 50},
        {"AssetPriority.UISoundAsset", C::AssetPriority::UISoundAsset, 30},
        {"AssetPriority.PrefabAsset", C::AssetPriority::PrefabAsset, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.constant;
    }
}

// These paths are put together from ids at run time, so the test checks both the surrounding text
// and the place of each id.
TEST(ConstantTest, BadgePathBuildersFillTheirIds) {
    using P = Constant::RedPointPath;
    // built owns its text, so the path stays valid while the loop runs; expected can be a view
    // because literals live as long as the program.
    struct Case {
        std::string built;
        std::string_view expected;
    };
    // The first case uses two different ids to show their order: 3 goes to Anchor_3 and 12 to
    // LikeabilityClothes_12, so swapped arguments would fail it. Paths nest under shared parents:
    // for anchor 5 the button path is the tab path plus /UpgradeButton, so the two builders have
    // to change together. An id of 0 or below is written like any other.
    const Case cases[] = {
        {P::GetLikeabilityClothesPath(3, 12), "AnchorEnter/Anchor_3/LikeabilityEnter/LikeabilityClothes_12"},
        {P::GetDayTabPath(1), "HomeEnter/SevenDayOpenServerEnter/DayTab_1"},
        {P::GetAnchorRedPointPath(17), "AnchorEnter/Anchor_17"},
        {P::GetLikeabilityEnter(2), "AnchorEnter/Anchor_2/LikeabilityEnter"},
        {P::GetAnchorUpgradeTab(5), "AnchorEnter/Anchor_5/UpgradeTab"},
        {P::GetAnchorUpgradeButton(5), "AnchorEnter/Anchor_5/UpgradeTab/UpgradeButton"},
        {P::GetAnchorSkillTab(9), "AnchorEnter/Anchor_9/SkillTab"},
        {P::GetAnchorIntimacyTab(9), "AnchorEnter/Anchor_9/IntimacyTab"},
        {P::GetBuildingInfo(11), "BusinessEnter/BuildingInfo_11"},
        // Ids are written as plain decimals, sign included, never grouped.
        {P::GetAnchorRedPointPath(-1), "AnchorEnter/Anchor_-1"},
        {P::GetBuildingInfo(1234567), "BusinessEnter/BuildingInfo_1234567"},
        {P::GetLikeabilityClothesPath(-2, 0), "AnchorEnter/Anchor_-2/LikeabilityEnter/LikeabilityClothes_0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

// A base address is https, a host and optionally a port, with nothing after it, because request
// paths such as /reset bring their own leading slash.
TEST(ConstantTest, BaseAddressesAreSchemeAndHostOnly) {
    using ConstantServerSettings::IsBaseAddress;
    EXPECT_TRUE(IsBaseAddress(Constant::URL::StagingBaseURL()));
    EXPECT_TRUE(IsBaseAddress(Constant::URL::ProductionBaseURL()));
    // If the two were equal, the switch test further down could not tell which one GetBaseURL had
    // returned.
    EXPECT_NE(Constant::URL::StagingBaseURL(), Constant::URL::ProductionBaseURL());

    struct Case {
        std::string_view url;
        bool ok;
    };
    // A port is the one addition accepted. With a trailing slash, appending /reset would give
    // //reset. A scheme without a host and an empty string are refused too, so an address left
    // blank doesn't pass.
    const Case cases[] = {
        {"https://api.example.org", true},
        {"https://api.example.org:8443", true},
        {"https://api.example.org/", false},      // a trailing slash doubles the paths' slash
        {"https://api.example.org/v1", false},    // paths are appended, never nested
        {"http://api.example.org", false},        // the server is only reached over TLS
        {"https://", false},
        {"https://user@api.example.org", false},  // no credentials in a build setting
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBaseAddress(c.url), c.ok) << c.url;
    }
}

// The developer switch is read on every call: flipping it redirects the very next request.
TEST(ConstantTest, BaseUrlFollowsTheStagingSwitchOnEveryCall) {
    // Settings live in memory for this test, so no preference file on disk is read or changed. The
    // layers are file system, preferences, then settings, and each has to be made before the one
    // built on it.
    auto fs = std::make_shared<Platform::MemoryFileSystem>();
    Platform::PreferenceStore preferences(fs, "data");
    Platform::SettingsStore settings(preferences);
    // GetBaseURL reads the switch through this global, so the old pointer is kept for the end.
    Platform::SettingsStore* previous = GameEntry::Setting;

    // Without a settings store the production address is used, so a call made before settings
    // exist still gets an address.
    GameEntry::Setting = nullptr;
    EXPECT_EQ(Constant::URL::GetBaseURL(), Constant::URL::ProductionBaseURL());

    GameEntry::Setting = &settings;
    // The switch has not been stored yet, and an absent value counts as off.
    EXPECT_EQ(Constant::URL::GetBaseURL(), Constant::URL::ProductionBaseURL());
    settings.SetBool(Constant::Setting::Debugger_BaseURL_Staging, true);
    // The change counts at once, with no save or reload in between, so GetBaseURL must not cache
    // its answer.
    EXPECT_EQ(Constant::URL::GetBaseURL(), Constant::URL::StagingBaseURL());
    // A stored false is a different state from no value at all, and has to give production as
    // well.
    settings.SetBool(Constant::Setting::Debugger_BaseURL_Staging, false);
    EXPECT_EQ(Constant::URL::GetBaseURL(), Constant::URL::ProductionBaseURL());
    // A value stored with another type is not "true".
    settings.SetString(Constant::Setting::Debugger_BaseURL_Staging, "true");
    EXPECT_EQ(Constant::URL::GetBaseURL(), Constant::URL::ProductionBaseURL());

    // settings is a local, so leaving the global pointed at it would hand later tests a dangling
    // pointer. The checks above are EXPECTs, so a failed one doesn't skip this line.
    GameEntry::Setting = previous;
}

}  // namespace
}  // namespace QXGame
