#pragma once
// Names every subsystem shares: event ids, badge paths, setting keys, server paths, UI groups,
// load priorities, the business scene and the one global-config name. Features use these
// instead of literals of their own, so a key is spelled in exactly one place (misspellings of
// the shipped keys included: saves in the field depend on them).
#include <cstdint>
#include <string>
#include <string_view>

namespace QXGame {

struct Constant {
    // Ids of the event bus.
    struct Event {
        static constexpr int32_t CurrencyChange = 1;
        static constexpr int32_t OnIap = 231;
        static constexpr int32_t RefreshBuildingInfo = 500;
        static constexpr int32_t RefreshBusinessTotalProfit = 501;
        static constexpr int32_t NotifyShowAnchorProfitBuff = 502;
        static constexpr int32_t NotifyFinishLiveTransition = 503;
        static constexpr int32_t NotifyFunctionEnterButton = 504;
        static constexpr int32_t NextDayCome = 1000;
        static constexpr int32_t WaiterUnlockAboutPaidPlayer = 1016;
        static constexpr int32_t RefreshDiamondOrADUnlockSlot = 1038;
    };

    // Paths of the badge tree, '/' separated. The templates hold {0}/{1} for ids; use the
    // builders rather than formatting them by hand.
    struct RedPointPath {
        static constexpr std::string_view MainMission = "MainMission";
        static constexpr std::string_view PlayerInfoEnter = "PlayerInfoEnter";
        static constexpr std::string_view AnchorEnter = "AnchorEnter";
        static constexpr std::string_view BusinessEnter = "BusinessEnter";
        static constexpr std::string_view CompanyInfo = "BusinessEnter/CompanyInfo";
        static constexpr std::string_view HomeEnter = "HomeEnter";
        static constexpr std::string_view SevenDayOpenServerEnter = "HomeEnter/SevenDayOpenServerEnter";
        static constexpr std::string_view SevenDayOpenServerProgressNode =
            "HomeEnter/SevenDayOpenServerEnter/ProgressNode";
        static constexpr std::string_view DailyMissionEnter = "HomeEnter/DailyMissionEnter";
        static constexpr std::string_view DailyMissionProgressNode =
            "HomeEnter/DailyMissionEnter/DailyMissionProgressNode";
        static constexpr std::string_view ProfitRankEnter = "HomeEnter/ProfitRankEnter";

        static constexpr std::string_view AnchorRedPoint = "AnchorEnter/Anchor_{0}";
        static constexpr std::string_view LikeabilityEnter = "AnchorEnter/Anchor_{0}/LikeabilityEnter";
        static constexpr std::string_view LikeabilityClothes =
            "AnchorEnter/Anchor_{0}/LikeabilityEnter/LikeabilityClothes_{1}";
        static constexpr std::string_view AnchorUpgradeTab = "AnchorEnter/Anchor_{0}/UpgradeTab";
        static constexpr std::string_view AnchorUpgradeButton = "AnchorEnter/Anchor_{0}/UpgradeTab/UpgradeButton";
        static constexpr std::string_view AnchorSkillTab = "AnchorEnter/Anchor_{0}/SkillTab";
        static constexpr std::string_view AnchorIntimacyTab = "AnchorEnter/Anchor_{0}/IntimacyTab";
        static constexpr std::string_view BuildingInfo = "BusinessEnter/BuildingInfo_{0}";
        static constexpr std::string_view SevenDayOpenServerDayTab = "HomeEnter/SevenDayOpenServerEnter/DayTab_{0}";

        static std::string GetAnchorRedPointPath(int32_t anchorID);
        static std::string GetLikeabilityEnter(int32_t anchorID);
        static std::string GetLikeabilityClothesPath(int32_t anchorID, int32_t clothId);
        static std::string GetAnchorUpgradeTab(int32_t anchorID);
        static std::string GetAnchorUpgradeButton(int32_t anchorID);
        static std::string GetAnchorSkillTab(int32_t anchorID);
        static std::string GetAnchorIntimacyTab(int32_t anchorID);
        static std::string GetBuildingInfo(int32_t buildingID);
        static std::string GetDayTabPath(int32_t day);
    };

    // Keys of the persistent settings store. Two constants differ from their keys on purpose
    // (KEY_LOGIN_Day_FIRST, KEY_LOGIN_Num); the misspelt keys are the shipped ones.
    struct Setting {
        static constexpr std::string_view Debugger_SkipLive = "Debugger_SkipLive";
        static constexpr std::string_view Debugger_BaseURL_Staging = "Debugger_BaseURL_Staging";
        static constexpr std::string_view KEY_LOGIN_TIME = "KEY_LOGIN_TIME";
        static constexpr std::string_view Language = "Setting.Language";
        static constexpr std::string_view MusicMuted = "Setting.MusicMuted";
        static constexpr std::string_view SoundMuted = "Setting.SoundMuted";
        static constexpr std::string_view VibrationMuted = "Setting.VibrationMuted";
        static constexpr std::string_view Test_Player_EnableDebug = "Test_Player_EnableDebug";
        static constexpr std::string_view CurrentApplicationVersion = "CurrentApplicationVersion";
        static constexpr std::string_view StorageUnlock = "StorageUnlock";
        static constexpr std::string_view BuffMaxTime_Income = "BuffMaxTime_Income";
        static constexpr std::string_view LastUIPopOutTimeStamp = "LastUIPopOutTimeStamp";
        static constexpr std::string_view LastUIPopOutIndex = "LastUIPopOutIndex";
        static constexpr std::string_view ClickLaunchButton = "ClickLaunchButton";
        static constexpr std::string_view KEY_LOING_OUT_TIME = "KEY_LOING_OUT_TIME";
        static constexpr std::string_view KEY_AD_DOUPLE_ROFILE = "KEY_AD_DOUPLE_ROFILE";
        static constexpr std::string_view KEY_AD_WAITERSPEED_TOP = "KEY_AD_WAITERSPEED_TOP";
        static constexpr std::string_view KEY_AD_SERVICETIME_HALF = "KEY_AD_SERVICETIME_HALF";
        static constexpr std::string_view KEY_LOGIN_Day_FIRST = "KEY_LOGIN_FIRST_DAY";
        static constexpr std::string_view KEY_LOGIN_Num = "KEY_LOGIN_NUM";
        static constexpr std::string_view KEY_LOGIN_Week_First = "KEY_LOGIN_Week_First";
        static constexpr std::string_view KEY_ONLINE_TIME = "KEY_ONLINE_TIME";
        static constexpr std::string_view FastSpeed = "FastSpeed";

        // Save keys of the data proxies, in the order the proxies are created.
        static constexpr std::string_view GameItemProxy = "GameItemProxy_Key";
        static constexpr std::string_view UserProxy = "UserProxy_Key";
        static constexpr std::string_view MainMissionProxy = "MainMissionProxy_Key";
        static constexpr std::string_view SevenDayActivityMissionProxy = "SevenDayActivityMissionProxy_Key";
        static constexpr std::string_view DailyMissionProxy = "DailyMissionProxy_Key";
        static constexpr std::string_view UnifyFunctionUnlockProxy = "UnifyFunctionUnlockProxy_Key";
        static constexpr std::string_view AnchorProxy = "AnchorProxy_Key";
        static constexpr std::string_view BusinessProxy = "BusinessProxy_Key";
        static constexpr std::string_view DrawCardProxy = "DrawCardProxy_Key";
        static constexpr std::string_view LiveProxy = "LiveProxy_Key";
        static constexpr std::string_view InvestProxy = "InvestProxy_Key";
        static constexpr std::string_view IAPProxy = "IAPProxy_Key";
        static constexpr std::string_view ADProxy = "ADProxy_Key";
        static constexpr std::string_view TimeLimitActivityProxy = "TimeLimitActivityProxy_Key";
    };

    // The game server. Paths are appended to the base address; the caller fills {0}/{1}.
    struct URL {
        static constexpr std::string_view Activation = "/activation";
        static constexpr std::string_view StartActivity = "/activity/start?activityId={0}";
        static constexpr std::string_view GetRankData = "/activity/tokens/rank-list?activityId={0}&section={1}";
        static constexpr std::string_view SubmitRankData = "/activity/tokens?activityId={0}&totalAmount={1}";
        static constexpr std::string_view Reset = "/reset";

        // The two addresses the build was given (see ConstantServerSettings.h).
        static std::string_view StagingBaseURL();
        static std::string_view ProductionBaseURL();

        // Read afresh on every call, so the developer switch takes effect at the next request.
        static std::string GetBaseURL();
    };

    struct UIGroup {
        static constexpr std::string_view Default = "Default";
        static constexpr std::string_view BottomTab = "BottomTab";
        static constexpr std::string_view Dialog = "Dialog";
        static constexpr std::string_view Loading = "Loading";
    };

    // Render-layer names of the scenes. Only "UI" is used (flying reward icons move to it);
    // the headless scene graph has no layer numbers to look up.
    struct Layer {
        static constexpr std::string_view DefaultLayerName = "Default";
        static constexpr std::string_view UILayerName = "UI";
        static constexpr std::string_view FXLayerName = "TransparentFX";
        static constexpr std::string_view PlotsName = "Plots";
        static constexpr std::string_view CarName = "Car";
        static constexpr std::string_view BuildingName = "Building";
        static constexpr std::string_view PlayerName = "Player";
        static constexpr std::string_view CustomerName = "Customer";
        static constexpr std::string_view LandLayerName = "Land";
        static constexpr std::string_view TossLayerName = "LuckyToss";
    };

    // Load priorities handed to the resource service with each load.
    struct AssetPriority {
        static constexpr int32_t ConfigAsset = 100;
        static constexpr int32_t DataTableAsset = 100;
        static constexpr int32_t DictionaryAsset = 100;
        static constexpr int32_t FontAsset = 50;
        static constexpr int32_t MusicAsset = 20;
        static constexpr int32_t SceneAsset = 0;
        static constexpr int32_t SoundAsset = 30;
        static constexpr int32_t UIFormAsset = 50;
        static constexpr int32_t UISoundAsset = 30;
        static constexpr int32_t PrefabAsset = 30;
    };

    struct Scene {
        static constexpr std::string_view BusinessScene = "Assets/GameAsset/Scenes/BusinessScene/BusinessScene.scene";
    };

    struct Config {
        static constexpr std::string_view Game_DefaultNicknames = "Game.DefaultNicknames";
        // The two pages the settings dialog links to (absolute http or https addresses).
        static constexpr std::string_view Link_LicenceAgreement = "Link.LicenceAgreement";
        static constexpr std::string_view Link_PrivacyPolicy = "Link.PrivacyPolicy";
        // How an item's reward icons fly into its counter: icon size, most icons per flight,
        // radius of the ring they burst out on and height of the hop before the flight.
        static constexpr std::string_view RewardFly_ItemIconSize = "RewardFly.ItemIconSize";
        static constexpr std::string_view RewardFly_ItemMaxIcons = "RewardFly.ItemMaxIcons";
        static constexpr std::string_view RewardFly_ItemStartRadius = "RewardFly.ItemStartRadius";
        static constexpr std::string_view RewardFly_ItemHopHeight = "RewardFly.ItemHopHeight";
    };
};

}  // namespace QXGame
