/*
 * Defines the debug commands, the info lines and the switch that turns debugging on. The
 * constructor fills both tables when Available is set; each command is plain data with a tab, an
 * action that takes the argument text, and optional callbacks for its state and status text, which
 * the panel calls. Actions parse their own argument and report a bad one through Refuse.
 * TriggerDebugger unlocks the tools through a run of quick taps plus a matching clipboard text,
 * and the result is kept in the settings store, which several toggle commands also write to.
 */
#include "devtools/DebugHandler.h"

#include <fmt/format.h>

#include <limits>
#include <optional>

#include "business/InvestModel.h"
#include "business/InvestProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/boot/DevicePerformanceUtil.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/PlayerPrefsUtility.h"
#include "core/states/ChangeGameStateData.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "devtools/SettingGMButton.h"
#include "core/tools/ScreenTool.h"
#include "platform/framework/FrameworkComponents.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/TextEncoding.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/TextFormat.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UIComponent.h"
#include "platform_services/IAPProxy.h"
#include "platform_services/SDKManager.h"
#include "platform_services/chat/ChatRobotTool.h"
#include "platform_services/server/WebRequestManager.h"
#include "progression/MainMissionProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/AnchorTypeNames.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIFormType.h"
#include "ui/popup/Toast.h"

namespace QXGame {

namespace {

constexpr std::string_view kLogTag = "GM";
constexpr std::string_view kAccessCodeConfig = "GM.AccessCode";

// Logs a warning and nothing more. It returns void so that an action can write `return
// Refuse(...)` to report and stop in one statement; AddDays calls it without returning and carries
// on with a corrected value.
void Refuse(std::string_view command, std::string_view why) {
    Platform::EngineLog::Warning(fmt::format("[{}] {}: {}", kLogTag, command, why));
}

// A decimal argument, by the text readers' one rule (blanks and a sign allowed, nothing else).
template <class Int>
std::optional<Int> ParseInt(std::string_view text) {
    Int value{};
    bool ok = false;
    // The width of Int picks the reader: 8 bytes goes to the 64-bit one, anything else to the
    // 32-bit one. Use it with int32_t or int64_t.
    if constexpr (sizeof(Int) == 8)
        ok = Platform::TextValue::TryParseInt64(text, value);
    else
        ok = Platform::TextValue::TryParseInt32(text, value);
    // An empty optional means the text was refused, which keeps a typed 0 apart from a failure.
    return ok ? std::optional<Int>(value) : std::nullopt;
}

// Keeps empty parts and returns at least one part: "5:" gives "5" and "", and "" gives a single
// "". Callers check the count to refuse a wrong shape. The parts are views into `text`, so it must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        // On the last round `at` is npos and substr takes all that is left.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

// An item kind by its name (any case) or its number; None included, unknown names refused.
std::optional<GameItemType> ParseItemType(std::string_view text) {
    text = Platform::TextValue::Trim(text);
    // A number is taken before any name is compared.
    if (auto number = ParseInt<std::int32_t>(text)) return static_cast<GameItemType>(*number);
    // DailyMissionPoint is the upper bound here and in AddAllItem, so a kind with a higher value
    // would be missed by both loops.
    for (std::int32_t v = 0; v <= static_cast<std::int32_t>(GameItemType::DailyMissionPoint); ++v) {
        const std::string name = GameItemTypeName(static_cast<GameItemType>(v));
        if (name.size() != text.size()) continue;
        // The comparison ignores case. The casts to unsigned char are needed because tolower is
        // undefined for negative char values.
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(text[i]));
        // A value without a real name gets its own number as its name, and such a match does not
        // count.
        if (same && name != std::to_string(v)) return static_cast<GameItemType>(v);
    }
    return std::nullopt;
}

// Adds `amount` to what is held, saturating at the int64 range instead of wrapping.
void ChangeItemSaturating(GameItemType type, std::int64_t amount, const std::vector<std::int32_t>& data = {}) {
    const std::int64_t held = GameItemManager::GetItemCount(type, data);
    std::int64_t delta = amount;
    std::int64_t result = 0;
    // The sum can overflow only when both values have the same sign, so the subtraction below
    // stays in range. With 10 held and the int64 maximum as amount, the delta becomes maximum - 10
    // and the total lands exactly on the maximum.
    if (__builtin_add_overflow(held, amount, &result))
        delta = amount > 0 ? std::numeric_limits<std::int64_t>::max() - held : std::numeric_limits<std::int64_t>::min() - held;
    GameItemManager::ChangeItem(type, delta, data);
}

// Without a settings store, or when the key is not set, the answer is false.
bool SettingBool(std::string_view key) { return GameEntry::Setting && GameEntry::Setting->GetBool(key, false); }

void ToggleSetting(std::string_view key) {
    if (!GameEntry::Setting) return;
    // A key that was never set counts as off, so the first toggle turns it on. Saving right away
    // keeps the change from depending on a later save.
    GameEntry::Setting->SetBool(key, !GameEntry::Setting->GetBool(key, false));
    GameEntry::Setting->Save();
}

void QuitApp() {
    if (auto* host = Platform::Host::Current()) host->Lifecycle().InjectQuit();
}

// A replaced or cleared store quits the game so the next start reads it; a refused one says why
// and the game goes on.
void FinishStoreChange(bool ok, std::string_view command, std::string_view failure) {
    // The failure path returns before the switch is written and before the quit, so the running
    // game continues with its old data.
    if (!ok) {
        Platform::EngineLog::Error(fmt::format("[{}] {}: {}; nothing was changed", kLogTag, command, failure));
        UIManager::Toast(std::string(failure));
        return;
    }
    // Written after the store was replaced or cleared, so debugging is on in the next start
    // whatever the new store holds. It has to come before the quit.
    DebugHandler::SetEnableDebug(true);
    QuitApp();
}

// Pads to two places: 7 becomes "07" and 12 stays "12".
std::string TwoDigits(std::int32_t v) { return fmt::format("{:02d}", v); }

}  // namespace

// ---- records ----

std::string InfoData::GetInfo() const {
    // An entry without a callback still shows its name and separator. One whose callback throws
    // shows the bare name, so a single failing line does not cost the others.
    if (!Info) return Name + " : ";
    try {
        return Name + " : " + Info();
    } catch (...) {
        return Name;
    }
}

std::string DebugHandler::DebugTypeName(DebugType type) {
    switch (type) {
        case DebugType::None: return "None";
        case DebugType::Game: return "Game";
        case DebugType::SDK: return "SDK";
        case DebugType::Data: return "Data";
        case DebugType::Time: return "Time";
    }
    // Reached for a value outside the named tabs, which is shown as its number.
    return std::to_string(static_cast<std::int32_t>(type));
}

DebugHandler::DebugHandler() {
    // When Available is false both tables stay empty, so the panel has no commands or info lines
    // to show.
    if (!Available) return;
    BuildCommands();
    BuildInfos();
}

std::string DebugHandler::GetInfoText() const {
    std::string text;
    // The callbacks run again on each call, so the text reflects the current values. Every entry,
    // the last one included, is followed by a blank line.
    for (const InfoData& info : InfoDatas) text += info.GetInfo() + "\n\n";
    return text;
}

const CommandData* DebugHandler::FindCommand(std::string_view name) const {
    // The match is exact, including case and line breaks: "Export\nArchiving" is found, "Export
    // Archiving" is not. The result points into CommandDatas, or is null when nothing matches.
    for (const CommandData& c : CommandDatas)
        if (c.Name == name) return &c;
    return nullptr;
}

// ---- the switch and the unlock ----

bool DebugHandler::EnableDebug() {
    // Both conditions must hold, so a stored true has no effect where Available is false.
    return Available && SettingBool(Constant::Setting::Test_Player_EnableDebug);
}

void DebugHandler::SetEnableDebug(bool on) {
    if (!GameEntry::Setting) return;
    // Where Available is false, a request to switch on is stored as false.
    GameEntry::Setting->SetBool(Constant::Setting::Test_Player_EnableDebug, on && Available);
    GameEntry::Setting->Save();
}

bool DebugHandler::FastSpeed() { return SettingBool(Constant::Setting::FastSpeed); }

void DebugHandler::SetFastSpeed(bool on) {
    if (!GameEntry::Setting) return;
    GameEntry::Setting->SetBool(Constant::Setting::FastSpeed, on);
    GameEntry::Setting->Save();
}

std::string DebugHandler::AccessCode() {
    // Without a config store, or without the entry, the code is empty, and TriggerDebugger treats
    // an empty code as no unlock at all.
    return GameEntry::Config ? GameEntry::Config->GetString(kAccessCodeConfig, "") : std::string();
}

void DebugHandler::TriggerDebugger() {
    if (!Available) return;
    auto* host = Platform::Host::Current();
    if (!host) return;
    const std::int64_t now = host->Clock().NowUnixMs();
    // INT64_MIN marks that there was no tap yet. It is tested first because subtracting it from
    // the current time would overflow.
    const bool quick = _lastClickMillis != INT64_MIN && static_cast<double>(now - _lastClickMillis) <= QuickTapMilliseconds;
    _lastClickMillis = now;
    if (!quick) {
        // A slow tap clears the count but its time has already been stored, so it acts as the
        // first tap of a new run.
        _click = 0;
        return;
    }
    // Gaps are counted, not taps, so the run needs one tap more than QuickTapGaps: a value of 3
    // would take four taps.
    if (++_click < QuickTapGaps) return;
    // Reset before the code is compared, so a wrong clipboard text means the whole run of taps
    // must be repeated.
    _click = 0;
    const std::string code = AccessCode();
    // An empty code would equal an empty clipboard, so it is ruled out explicitly. A mismatch ends
    // without any message.
    if (code.empty() || host->Clipboard().Get() != code) return;
    GlobalToast::Toast("Debug Now", 0.0f, 600.0f);
    // Three things go on together: the stored switch, the settings button and the debugger window.
    // The "Disable\nDebug" command turns the same three off.
    SetEnableDebug(true);
    SettingGMButton::SetButton(true);
    SetGMButton(true);
}

void DebugHandler::SetGMButton(bool state) {
    if (GameEntry::Debugger) GameEntry::Debugger->SetActiveWindow(state && Available);
}

// Commands that lead to another screen call this at the end. It closes the panel form and also
// takes the debugger out of its full window, as either one could cover the result.
void DebugHandler::ClosePanel() {
    if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::DebugDialog);
    if (GameEntry::Debugger) GameEntry::Debugger->SetFullWindow(false);
}

void DebugHandler::ResetRunState() {
    _click = 0;
    // Back to the "no tap yet" marker, so the first tap of a new run cannot count as quick.
    _lastClickMillis = INT64_MIN;
}

// ---- the command table ----

void DebugHandler::BuildCommands() {
    // CommandData stores its tab as an integer, so the enum values are converted once here.
    const auto none = static_cast<std::int32_t>(DebugType::None);
    const auto game = static_cast<std::int32_t>(DebugType::Game);
    const auto sdk = static_cast<std::int32_t>(DebugType::SDK);
    const auto data = static_cast<std::int32_t>(DebugType::Data);
    const auto time = static_cast<std::int32_t>(DebugType::Time);
    // An omitted state or info stays an empty function, which the button reads as "no state
    // colour" and "no status line". The panel lists commands in the order they are added here.
    auto add = [this](std::int32_t tab, std::string name, std::function<void(const std::string&)> action,
                      std::function<bool()> state = {}, std::function<std::string()> info = {}) {
        // The record's field order differs from this helper's parameters: the tab comes last.
        CommandDatas.push_back({std::move(name), std::move(action), std::move(state), std::move(info), tab});
    };

    add(none, "Open UI", [](const std::string& arg) {
        const auto id = ParseInt<std::int32_t>(arg);
        if (!id) return Refuse("Open UI", "the argument is not a form id");
        // The id must have a registered template before anything is opened, and after a refusal
        // the panel stays up so the argument can be corrected.
        if (!GameEntry::UI || !FormTemplates::Find(*id))
            return Refuse("Open UI", fmt::format("{} is not a form", *id));
        UIComponentExtend::OpenUIForm(*GameEntry::UI, *id);
        ClosePanel();
    });
    add(none, "Close UI", [](const std::string& arg) {
        const auto id = ParseInt<std::int32_t>(arg);
        if (!id) return Refuse("Close UI", "the argument is not a form id");
        if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, *id);
        // The panel closes too, whichever form id was given.
        ClosePanel();
    });
    add(
        none, "GameSpeed",
        [](const std::string& arg) {
            const auto speed = ParseInt<std::int32_t>(arg);
            // Zero is accepted; negative numbers and text that is not a whole number are refused.
            if (!speed || *speed < 0) return Refuse("GameSpeed", "the argument is not a whole number of 0 or more");
            if (GameEntry::Base) GameEntry::Base->SetGameSpeed(static_cast<float>(*speed));
        },
        {}, [] { return fmt::format("speed: {}", GameEntry::Base ? GameEntry::Base->GameSpeed() : 1.0f); });
    // The action flips the stored value and the state callback reads it back, so the button
    // changes colour right after the click.
    add(none, "Fast Speed", [](const std::string&) { SetFastSpeed(!FastSpeed()); }, [] { return FastSpeed(); });
    add(
        none, "UserRLevel",
        [](const std::string& arg) {
            const auto level = ParseInt<std::int32_t>(arg);
            // Accepts 1 to 5 inclusive: 0 and 6 are refused and the stored level stays as it was.
            if (!level || *level < 1 || *level > 5) return Refuse("UserRLevel", "the level must be 1 to 5");
            if (IAPProxy* iap = ProxyManager::IAPProxy()) iap->SetUserRLevel(*level);
        },
        {}, [] {
            const IAPProxy* iap = ProxyManager::IAPProxy();
            return fmt::format("Level:{}", iap ? iap->Data.UserRLevel : 0);
        });
    add(none, "Disable\nDebug", [](const std::string&) {
        SetEnableDebug(false);
        SettingGMButton::SetButton(false);
        SetGMButton(false);
    });
    add(
        none, "QualityLevel",
        [](const std::string& arg) {
            const auto level = ParseInt<std::int32_t>(arg);
            if (!level) return Refuse("QualityLevel", "the argument is not a number");
            // Other numbers are ignored without a warning, and the label goes on showing the
            // current level.
            if (*level == 0 || *level == 1) DevicePerformanceUtil::SetQualitySettings(*level);
        },
        {}, [] {
            return fmt::format("level:{}", DevicePerformanceUtil::CurrentQualityLevel == QualityLevel::High ? "High" : "Low");
        });
    add(
        none, "FrameRate",
        [](const std::string& arg) {
            const auto rate = ParseInt<std::int32_t>(arg);
            if (!rate || *rate <= 0) return Refuse("FrameRate", "the argument is not a frame rate");
            // The status callback reads the same device field, so the label shows the new rate on
            // the redraw after the command.
            if (auto* host = Platform::Host::Current()) host->Device().targetFrameRate = *rate;
        },
        {}, [] {
            auto* host = Platform::Host::Current();
            return fmt::format("FPS:{}", host ? host->Device().targetFrameRate : 0);
        });
    add(
        none, "Resolution",
        [](const std::string& arg) {
            const auto width = ParseInt<std::int32_t>(arg);
            if (!width || *width <= 0) return Refuse("Resolution", "the argument is not a width");
            ScreenTool::SetResolutionKeepAspect(*width);
        },
        {}, [] {
            auto* host = Platform::Host::Current();
            return host ? fmt::format("{}X{}", host->Device().resolutionWidth, host->Device().resolutionHeight) : std::string();
        });
    // The action flips the staging setting, while the label compares the base URL in use, so it
    // shows the address actually in effect.
    add(none, "Server", [](const std::string&) { ToggleSetting(Constant::Setting::Debugger_BaseURL_Staging); }, {},
        [] {
            return WebRequestManager::BaseURL() == Constant::URL::StagingBaseURL() ? std::string("Staging")
                                                                                  : std::string("Production");
        });
    add(none, "ResetServer", [](const std::string&) { WebRequestManager::Reset(); });

    add(game, "ChangeItem", [](const std::string& arg) {
        const std::vector<std::string_view> parts = Split(arg, ':');
        // Exactly one colon is allowed. "3:-50" splits into "3" and "-50" and takes 50 from kind
        // 3; a missing or second colon is refused.
        if (parts.size() != 2) return Refuse("ChangeItem", "give the item and the amount as TYPE:AMOUNT");
        const auto type = ParseItemType(parts[0]);
        const auto amount = ParseInt<std::int64_t>(parts[1]);
        if (!type) return Refuse("ChangeItem", fmt::format("there is no item '{}'", parts[0]));
        if (!amount) return Refuse("ChangeItem", "the amount is not a whole number");
        ChangeItemSaturating(*type, *amount);
        // Listeners are told after the count has changed, so they read the new value.
        GameItemManager::NotifyItem(*type);
    });
    add(game, "ClearItem", [](const std::string& arg) {
        // Takes a number and not a name; text that is not a number means kind 0.
        const auto type = static_cast<GameItemType>(ParseInt<std::int32_t>(arg).value_or(0));
        // The change is the negated count: with 250 held, -250 is added and 0 remain.
        GameItemManager::ChangeItem(type, -GameItemManager::GetItemCount(type));
        GameItemManager::NotifyItem(type);
    });
    add(game, "AddAllItem", [](const std::string& arg) {
        // Without a readable amount each kind gets 99999. Through the saturating add, repeated use
        // stops at the int64 maximum.
        const std::int64_t amount = ParseInt<std::int64_t>(arg).value_or(99999);
        for (std::int32_t v = 0; v <= static_cast<std::int32_t>(GameItemType::DailyMissionPoint); ++v) {
            const auto type = static_cast<GameItemType>(v);
            if (GameItemTypeName(type) == std::to_string(v)) continue;  // no such kind (6)
            ChangeItemSaturating(type, amount);
            GameItemManager::NotifyItem(type);
        }
    });
    add(game, "AllAnchor", [](const std::string&) {
        for (std::int32_t id = 1; id <= 17; ++id) {
            // The anchor is given before its table row is looked up, so an id without a row still
            // yields the anchor, just no clothes.
            GameItemManager::ChangeItem(GameItemType::Anchor, 1, {id});
            const DRAnchor* row = GameTableRow<DRAnchor>(id);
            if (!row) continue;
            // Entries of zero or less do not name a piece of clothing and are skipped.
            for (std::int32_t clothes : row->AllClothes)
                if (clothes > 0) GameItemManager::ChangeItem(GameItemType::AnchorClothes, 1, {id, clothes});
        }
    });
    add(game, "EnterPlot", [](const std::string& arg) {
        const auto plot = ParseInt<std::int32_t>(arg);
        if (!plot) return Refuse("EnterPlot", "the argument is not a plot id");
        const auto* texts = GameTable<DRPlotsText>();
        const std::int32_t id = *plot;
        // Looks for any text row that belongs to the plot, since the plot id is an ordinary column
        // and not the key of the row. This comes before the state change so that an unknown id
        // cannot start a plot.
        if (!texts || !texts->GetDataRow([id](const DRPlotsText& r) { return r.PlotsId == id; }))
            return Refuse("EnterPlot", fmt::format("there is no plot {}", id));
        GameStateManager::ChangeGameState<GameState_Plot>({}, ChangeGameStateData_Plot::Create(*plot));
        ClosePanel();
    });
    add(game, "Skip\nActivity", [](const std::string& arg) {
        const auto type = ParseInt<std::int32_t>(arg);
        if (!type) return Refuse("Skip Activity", "the argument is not an activity type");
        TimeLimitActivityProxy::Debugger_SkipActivity(static_cast<UnifyFunctionType>(*type));
        ClosePanel();
    });
    add(game, "Guide", [](const std::string& arg) {
        const auto guide = ParseInt<std::int32_t>(arg);
        if (!guide) return Refuse("Guide", "the argument is not a guide id");
        // The guide runner is a hook that may be unset. The panel closes either way.
        if (GameStateServices::ExecuteGuide) GameStateServices::ExecuteGuide(*guide);
        ClosePanel();
    });
    add(game, "DoMission", [](const std::string& arg) {
        const std::vector<std::string_view> parts = Split(arg, ',');
        // The whole list is parsed before anything runs, so one bad part refuses the command and
        // no progress is made.
        std::vector<std::int32_t> numbers;
        for (std::string_view p : parts) {
            const auto n = ParseInt<std::int32_t>(p);
            if (!n) return Refuse("DoMission", fmt::format("'{}' is not a whole number", p));
            numbers.push_back(*n);
        }
        // Also guards the `begin() + 2` below. "12,3,7" means type 12, amount 3 and extra data
        // {7}; "12,3" passes an empty list.
        if (numbers.size() < 2) return Refuse("DoMission", "give at least the mission type and the amount");
        UnifyMissionManager::DoUnifyMission(static_cast<UnifyMissionType>(numbers[0]), numbers[1],
                                            std::vector<std::int32_t>(numbers.begin() + 2, numbers.end()));
    });
    add(game, "SkipInvest", [](const std::string& arg) {
        // The dash is the separator, so a negative number cannot be given: "3-2" is level 3, point
        // 2, but "-1-2" splits into three parts and is refused.
        const std::vector<std::string_view> parts = Split(arg, '-');
        if (parts.size() != 2) return Refuse("SkipInvest", "give the level and the point as LEVEL-POINT");
        const auto level = ParseInt<std::int32_t>(parts[0]);
        const auto point = ParseInt<std::int32_t>(parts[1]);
        if (!level || !point) return Refuse("SkipInvest", "the level and the point must be whole numbers");
        // The level and point pair is converted to the single count that the skip works with.
        if (InvestData* invest = InvestProxy::InvestData())
            invest->Debugger_SkipInvest(InvestData::ConvertToInvestTimes(*level, *point));
    });
    add(game, "Finish\nMainMission", [](const std::string&) {
        MainMissionProxy* missions = ProxyManager::MainMissionProxy();
        MainMissionGroupData* group = missions ? missions->GetLatestMissionGroupData() : nullptr;
        // A missing proxy and a missing group end up in the same refusal.
        if (!group) return Refuse("Finish MainMission", "there is no current main-mission group");
        // Missions that were already claimed are left alone, so repeating the command does not
        // claim them twice.
        for (MainMissionData& mission : group->MainMissionDatas)
            if (!mission.IsClaimed()) mission.SetClaimed();
    });
    add(game, "SkipLive", [](const std::string&) { ToggleSetting(Constant::Setting::Debugger_SkipLive); }, [] {
        return SettingBool(Constant::Setting::Debugger_SkipLive);
    });

    add(data, "Clear Data", [](const std::string&) {
        // On success the game quits; on failure a toast shows the text and the game goes on.
        FinishStoreChange(PlayerPrefsUtility::DeleteAllData(), "Clear Data", "The saved data could not be cleared");
    });
    add(data, "Export\nArchiving", [](const std::string&) {
        // Changes still waiting for their delayed save belong in the archive too.
        if (ProxyManager* proxies = ProxyManager::Instance()) proxies->FlushPendingSaves();
        // Taken after the flush above, so the export contains changes that were still waiting.
        const std::string json = PlayerPrefsUtility::GetDataJson();
        ChatRobotTool::SendArchivingMessage(json);
        // The clipboard copy is plain JSON, the form that "Import\nArchiving" recognises by its
        // opening brace.
        if (auto* host = Platform::Host::Current()) host->Clipboard().Set(json);
        Platform::EngineLog::Info(fmt::format("[{}] the archive ({} bytes) was copied to the clipboard", kLogTag, json.size()));
    });
    add(data, "Import\nArchiving", [](const std::string&) {
        auto* host = Platform::Host::Current();
        const std::string text = host ? host->Clipboard().Get() : std::string();
        // Nothing to import ends quietly, and the check guarantees that `body.front()` below has a
        // character to read.
        if (Platform::TextValue::Trim(text).empty()) return;
        // A tester's own export is plain JSON; the chat channel's copy is Base64 of it.
        const std::string_view body = Platform::TextValue::Trim(text);
        // An opening brace is not part of the Base64 alphabet, so the first character is enough to
        // tell the two forms apart.
        const bool ok = body.front() == '{' ? PlayerPrefsUtility::LoadDataJson(body) : PlayerPrefsUtility::LoadDataJson_Base64(body);
        FinishStoreChange(ok, "Import Archiving", "The clipboard does not hold an archive");
    });

    add(sdk, "Show\nADDebug", [](const std::string&) { SDKManager::ShowADDebug(); });
    add(sdk, "Show\nRewardAD", [](const std::string&) { SDKManager::ShowRewardVideo("Debug", {}); });

    add(time, "AddDays", [](const std::string& arg) {
        // An empty or unreadable argument means one day, as do zero and negative numbers, so this
        // command does not turn the clock back by a negative count.
        std::int32_t days = ParseInt<std::int32_t>(arg).value_or(1);
        if (days <= 0) days = 1;
        if (days > MaxAddDays) {
            // Warns but does not stop: the command continues with the maximum.
            Refuse("AddDays", fmt::format("at most {} days at once", MaxAddDays));
            days = MaxAddDays;
        }
        // A day is 86400000 ms. The cast comes before the multiplication because 25 days,
        // 2160000000 ms, would already overflow 32 bits.
        const std::int64_t target = TimeManager::NowTimeStampMillis() + static_cast<std::int64_t>(days) * 86400000;
        // The cap holds even when the command is repeated, since each use starts from the clock it
        // moved before.
        TimeManager::RefreshNowTimeStamp(std::min(target, MaxClockMillis));
    });
    add(time, "Left10s\nToNextDay", [](const std::string& arg) {
        // Missing, zero or negative input falls back to 10 seconds.
        std::int64_t seconds = ParseInt<std::int64_t>(arg).value_or(10);
        if (seconds <= 0) seconds = 10;
        // Never before the start of the clock, however many seconds are asked for.
        const std::int64_t target = std::max<std::int64_t>(0, TimeUtils::GetTodayEndTimeStampSeconds() - seconds);
        // The day's end is in seconds and the clock takes milliseconds: an end of 1000000 s with
        // 10 asked for gives 999990 s, passed as 999990000.
        TimeManager::RefreshNowTimeStamp(target * 1000);
    });
}

// Stores callbacks rather than finished text, so GetInfoText gets fresh values each time. The
// order here is the order on screen.
void DebugHandler::BuildInfos() {
    InfoDatas.push_back({"TimeStamp", [] {
                             const TimeUtils::DateTime t =
                                 TimeUtils::ConvertTimeStampSecondsToDateTime(TimeManager::NowTimeStampSeconds());
                             // Every field but the year is padded, so the fifth of March at
                             // 7:04:09 in 2024 reads "2024-03-05 07:04:09Z".
                             return fmt::format("{}-{}-{} {}:{}:{}Z, isServer:{}", t.year, TwoDigits(t.month), TwoDigits(t.day),
                                                TwoDigits(t.hour), TwoDigits(t.minute), TwoDigits(t.second),
                                                TimeManager::IsServer ? "True" : "False");
                         }});
    InfoDatas.push_back({"Scree", [] {
                             auto* host = Platform::Host::Current();
                             return fmt::format("ScreenDiagonalInches:{:.1f},DPI:{}", ScreenTool::GetScreenDiagonalInches(),
                                                host ? host->Device().dpi : 0.0f);
                         }});
    InfoDatas.push_back({"SystemInfo", [] {
                             auto* host = Platform::Host::Current();
                             // Without a host the value is empty, so the line still shows its name
                             // and separator.
                             if (!host) return std::string();
                             const Platform::DeviceInfo& d = host->Device();
                             // The memory sizes are converted to double because the one-decimal
                             // format needs a floating-point value: 8192 is shown as 8192.0.
                             return fmt::format(
                                 "GraphicsMemorySize:{:.1f}, \nSystemMemorySize:{:.1f}, \nProcessorCount:{}, \nProcessorFrequency:{}",
                                 static_cast<double>(d.graphicsMemoryMB), static_cast<double>(d.systemMemoryMB), d.processorCount,
                                 d.processorFrequencyMHz);
                         }});
    InfoDatas.push_back({"PackInfo", [] {
                             auto* host = Platform::Host::Current();
                             if (!host) return std::string();
                             const Platform::DeviceInfo& d = host->Device();
                             // Joined by hand into one entry whose line breaks put each value on
                             // its own line, with a single blank line after the whole block.
                             return "PackageName:" + d.applicationIdentifier + ",\nAppVersion:" + d.applicationVersion +
                                    ",\nProductName:" + d.productName + ",\nCompanyName:" + d.companyName;
                         }});
}

}  // namespace QXGame
