/*
 * Gives logging code compile-time names for its tags, so a misspelt tag fails to build. Each
 * constant is a view onto a string literal, which lives as long as the program, so a tag can be
 * kept or passed on without copying. There is no state and no call order.
 */
#pragma once
// Tags of the tagged logger (DebugTool), one per feature that writes diagnostics.
// Kept outside the game namespace: every layer, tools included, reaches it by its bare name.
#include <string_view>

// Static constexpr members are implicitly inline, so many source files can include this header
// without duplicate definitions.
struct LogKey {
    // From here to UIPopUpManagerTag the text equals the member name exactly.
    static constexpr std::string_view DeepVoiceTool = "DeepVoiceTool";
    static constexpr std::string_view SettingCheck = "SettingCheck";
    static constexpr std::string_view AssetID = "AssetID";
    static constexpr std::string_view CustomSettingCheck = "CustomSettingCheck";
    static constexpr std::string_view IAPTag = "IAPTag";
    static constexpr std::string_view GuideManagerTag = "GuideManagerTag";
    static constexpr std::string_view SoundTag = "SoundTag";
    static constexpr std::string_view ShopUI = "ShopUI";
    static constexpr std::string_view TimeHelper = "TimeHelper";
    static constexpr std::string_view UIPopUpManagerTag = "UIPopUpManagerTag";
    // From here on the text is the member name plus Tag, so Camera appears as CameraTag; search
    // for the text, not the member name.
    static constexpr std::string_view Camera = "CameraTag";
    static constexpr std::string_view DrawCard = "DrawCardTag";
    static constexpr std::string_view Plot = "PlotTag";
    static constexpr std::string_view UIFormOpenAndClose = "UIFormOpenAndCloseTag";
    static constexpr std::string_view UnifyFunctionUnlock = "UnifyFunctionUnlockTag";
    static constexpr std::string_view TimeLimitActivity = "TimeLimitActivityTag";
    static constexpr std::string_view CustomerDestroy = "CustomerDestroyTag";
    static constexpr std::string_view GirlUIIntimacyProcess = "GirlUIIntimacyProcessTag";
    static constexpr std::string_view VirtualCameraMgr = "VirtualCameraMgrTag";
    static constexpr std::string_view GuideHelperTool = "GuideHelperToolTag";
    static constexpr std::string_view CompassButtonGuide = "CompassButtonGuideTag";
    static constexpr std::string_view MultipleCacheVideoPlayer = "MultipleCacheVideoPlayerTag";
    static constexpr std::string_view DragCamera2D = "DragCamera2DTag";
    static constexpr std::string_view ChangeGameState = "ChangeGameStateTag";
    static constexpr std::string_view LiveComment = "LiveCommentTag";
    static constexpr std::string_view LiveManager = "LiveManagerTag";
    static constexpr std::string_view LiveGiftSequence = "LiveGiftSequenceTag";
    static constexpr std::string_view BottomFunctionBar = "BottomFunctionBarTag";
    static constexpr std::string_view BuildingInfoSelectAnchor = "BuildingInfoSelectAnchorTag";
    // This name already ends in Tag, so name and text are the same here.
    static constexpr std::string_view LivePlatformTag = "LivePlatformTag";
    static constexpr std::string_view WeaklyFingerGuide = "WeaklyFingerGuideTag";
    static constexpr std::string_view QXSDK = "QXSDKTag";
};
