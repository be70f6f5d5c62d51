// The time-limited activities' scheduler: one record's states (None, ComingSoon, Join, Activity,
// End, Finished) with their entry actions, the pick of a group's next activity, the periodic
// checks and the activity forms that open at a calm moment.
#include <algorithm>

#include <fmt/format.h>

#include "business/TimeLimitActivityProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform_services/server/WebRequestManager.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/Constant.h"
#include "ui/UIComponentExtend.h"
#include "ui/UGUIParams.h"

namespace QXGame {

namespace {

// A 64-bit type, so that multiplying it by a day count from the table cannot overflow 32 bits.
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t Now() { return TimeManager::NowTimeStampSeconds(); }

const char* kStateColor = "e74c3c";
const char* kCheckColor = "2ecc71";

// Formats a stamp for the log only; the scheduling compares raw seconds.
std::string LocalDateTime(std::int64_t seconds) {
    const TimeUtils::DateTime t = TimeUtils::ConvertTimeStampSecondsToDateTime(seconds);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The unlock proxy is made sixth and this one last, but a record can be asked before either
// exists (a test, a half-booted run): no proxy, no function shown.
bool UnlockProxyExists() { return ProxyManager::UnifyFunctionUnlockProxy() != nullptr; }

}  // namespace

// ---- one record ----

const DRUnifyTimeLimitActivity* TimeLimitActivityData::DrUnifyTimeLimitActivity() const {
    // The row is cached after the first successful lookup. A failed lookup leaves _row null, so
    // the next call searches the table again and callers must handle null.
    if (_row == nullptr) _row = TimeLimitActivityProxy::GetDRUnifyTimeLimitActivity(ActivityType());
    return _row;
}

std::int32_t TimeLimitActivityData::TimeLimitActivityGroup() const {
    const auto* row = DrUnifyTimeLimitActivity();
    return row ? row->Group : 0;
}

// Both tests are strict: at the very second of the stamp the answer is still false, one second
// later it is true. A stamp of 0 counts as already passed.
bool TimeLimitActivityData::IsTimeStart() const { return startTimeStamp < Now(); }
bool TimeLimitActivityData::IsTimeEnd() const { return endTimeStamp < Now(); }

// ComingSoon needs the function only to be showable, while Join needs it unlocked. An activity can
// therefore be announced before the player may use it.
bool TimeLimitActivityData::IsComingSoonUnlock() const {
    return UnlockProxyExists() && UnifyFunctionUnlockProxy::IsCanShow_Static(UnifyFunctionType());
}

bool TimeLimitActivityData::IsJoinUnlock() const {
    return UnlockProxyExists() && UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType());
}

// Stores the new state, runs its entry action, then notifies and saves. The entry action may call
// CheckAndAutoRefreshState, which can call SetState again, so one call may pass through several
// states.
void TimeLimitActivityData::SetState(TimeLimitActivityState state) {
    // Setting the current state again does nothing, so the start and end stamps are not pushed
    // forward by a repeated call.
    if (state == timeLimitActivityState) return;
    const DRUnifyTimeLimitActivity* row = DrUnifyTimeLimitActivity();
    const std::int32_t id = row ? row->Id : ActivityType();
    const std::int32_t group = row ? row->Group : 0;
    // A missing row counts as having no activity form, so such a record moves on through the check
    // instead of waiting on a screen.
    const bool noActivityForm = row == nullptr || row->ActivityUIFormType <= 0;
    // Assigned before the entry action, because the nested check and ShowUIImmediately both branch
    // on this field.
    timeLimitActivityState = state;
    DebugTool::Log(
        LogKey::TimeLimitActivity,
        [&] { return fmt::format("设置活动State,Id:{0},活动类型：{1},State:{2}", id, group, static_cast<int>(state)); },
        kStateColor);
    switch (state) {
        case TimeLimitActivityState::ComingSoon:
            // The start lies one hour ahead: entered at 10:00:00, it is stamped 11:00:00 and
            // passes IsTimeStart from 11:00:01. The check just below therefore finds the time not
            // yet reached, and a later check makes the move to Join.
            startTimeStamp = Now() + TimeUtils::GetSecondsByHours(1);
            if (noActivityForm)
                CheckAndAutoRefreshState();
            else
                ShowUI();
            DebugTool::Log(
                LogKey::TimeLimitActivity,
                [&] {
                    return fmt::format("设置活动State,Id:{0},开始时间戳:{1}:具体时间:{2}", id, startTimeStamp,
                                       LocalDateTime(startTimeStamp));
                },
                kStateColor);
            break;
        case TimeLimitActivityState::Join:
            // Without a form the nested check goes straight on to Activity, and that whole change,
            // with its own notify and save, ends before this call continues. With a form the
            // record stays in Join after asking for the form.
            if (noActivityForm)
                CheckAndAutoRefreshState();
            else
                ShowUI();
            break;
        // A Duration of 7 puts the end 604800 seconds from now. Without a row the duration is
        // zero, so the activity ends at the first check after the clock has moved on by a second.
        case TimeLimitActivityState::Activity:
            // In 64 bits: days from the table times a day's seconds.
            endTimeStamp = Now() + static_cast<std::int64_t>(row ? row->Duration : 0) * kSecondsPerDay;
            ActivityEvent();
            ShowUI();
            DebugTool::Log(
                LogKey::TimeLimitActivity,
                [&] { return fmt::format("设置活动State,Id:{0},结束时间戳:{1}", id, endTimeStamp); }, kStateColor);
            break;
        case TimeLimitActivityState::End: ShowUI(); break;
        case TimeLimitActivityState::Finished:
            // The finished record is passed along because its priority is where the search for the
            // group's next activity begins.
            if (TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy())
                proxy->SwitchActivity(group, this);
            break;
        case TimeLimitActivityState::None: break;
    }
    // Reached after each real change, whatever the state. After a nested change these two run a
    // second time, with the final state already in the field.
    Notify();
    Save();
}

// Tests whether the record may leave its present state and makes the move through SetState. It is
// meant to be called repeatedly: when no condition holds, nothing changes.
void TimeLimitActivityData::CheckAndAutoRefreshState() {
    const DRUnifyTimeLimitActivity* row = DrUnifyTimeLimitActivity();
    DebugTool::Log(
        LogKey::TimeLimitActivity,
        [&] {
            return fmt::format("CheckAndAutoRefreshState,Id:{0},活动类型：{1},State:{2}", row ? row->Id : ActivityType(),
                               row ? row->Group : 0, static_cast<int>(timeLimitActivityState));
        },
        kCheckColor);
    switch (timeLimitActivityState) {
        case TimeLimitActivityState::None:
            if (IsComingSoonUnlock()) SetState(TimeLimitActivityState::ComingSoon);
            break;
        case TimeLimitActivityState::ComingSoon:
            if (IsTimeStart() && IsJoinUnlock()) SetState(TimeLimitActivityState::Join);
            break;
        case TimeLimitActivityState::Join:
            // A record that has an activity form is not moved on here; it stays in Join until some
            // other caller sets its state.
            if (row == nullptr || row->ActivityUIFormType <= 0) SetState(TimeLimitActivityState::Activity);
            break;
        case TimeLimitActivityState::Activity:
            if (IsTimeEnd()) SetState(TimeLimitActivityState::End);
            break;
        // Every check in End asks for the form again. The tag in ShowUI keeps these requests from
        // piling up while one is still waiting.
        case TimeLimitActivityState::End: ShowUI(); break;
        case TimeLimitActivityState::Finished: break;
    }
}

// The type is part of the tag, so that each activity has its own waiting routine and one cannot
// displace another.
std::string TimeLimitActivityData::ShowTag() const { return "TimeLimitActivityShowUI_" + std::to_string(ActivityType()); }

// Asks for the form without opening it at once: a tagged routine waits for a calm moment first. A
// second request under the same tag is dropped while one waits. Without a host nothing is
// scheduled.
void TimeLimitActivityData::ShowUI() {
    Platform::Host* host = Platform::Host::Current();
    if (host == nullptr) return;
    // The record lives in the proxy's model for the whole run; the routine finds it again by
    // type, so a model reloaded meanwhile is never touched through a stale pointer.
    const std::int32_t type = ActivityType();
    host->Scheduler().StartTagged(ShowTag(), Platform::TagMode::DropIfBusy, [type]() -> Platform::Routine {
        // The form is picked after this wait, from the state at that time. A request made in Join
        // that waits until the record is in Activity opens the main form.
        co_yield Platform::Wait::Until([] { return TimeLimitActivityProxy::IsCalmForActivityForm(); });
        if (TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy())
            if (TimeLimitActivityData* record = proxy->GetTimeLimitActivityData(type)) record->ShowUIImmediately();
    });
}

void TimeLimitActivityData::ShowUIImmediately() {
    // Cancels a request that is still waiting, so that a direct call is not followed by a second
    // opening.
    if (Platform::Host* host = Platform::Host::Current()) host->Scheduler().StopTagged(ShowTag());
    const DRUnifyTimeLimitActivity* row = DrUnifyTimeLimitActivity();
    if (row == nullptr || GameEntry::UI == nullptr) return;
    // The running activity opens its main form, while any other state opens the activity form. A
    // form type of zero or less means there is none, and nothing opens.
    if (timeLimitActivityState == TimeLimitActivityState::Activity) {
        if (row->MainUIFormType > 0) UIComponentExtend::OpenUIForm(*GameEntry::UI, row->MainUIFormType);
    } else if (row->ActivityUIFormType > 0) {
        UIComponentExtend::OpenUIForm(*GameEntry::UI, row->ActivityUIFormType, UGUIParams::Create());
    }
}

void TimeLimitActivityData::Notify() {
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton,
                              NotifyFunctionEnterButtonEventArgs::Create(UnifyFunctionType()));
}

void TimeLimitActivityData::ActivityEvent() { WebRequestManager::StartActivity(ActivityType()); }

// ---- the proxy's scheduling ----

void TimeLimitActivityProxy::OnRegister() {
    // The two groups run independently, each with its own current activity. A group that already
    // has one resumes it, otherwise one is picked.
    for (auto group : {TimeLimitActivityGroup::None, TimeLimitActivityGroup::Progress})
        CheckActivity(static_cast<std::int32_t>(group));
}

void TimeLimitActivityProxy::OnUpdate() {
    Platform::Host* host = Platform::Host::Current();
    // The check runs once in 60 frames, which is about once a second at 60 frames per second. A
    // group without a current activity is skipped here; CheckActivity is what fills it.
    if (host == nullptr || host->Time().frameCount % 60 != 0) return;
    for (auto group : {TimeLimitActivityGroup::None, TimeLimitActivityGroup::Progress})
        if (TimeLimitActivityData* record = GetCurrentTimeLimitActivityData(static_cast<std::int32_t>(group)))
            record->CheckAndAutoRefreshState();
}

void TimeLimitActivityProxy::CheckActivity(std::int32_t group) {
    if (TimeLimitActivityData* record = GetCurrentTimeLimitActivityData(group))
        record->CheckAndAutoRefreshState();
    else
        SwitchActivity(group, nullptr);
}

// The function type's number doubles as the activity's table id, which leads to the group to
// check.
void TimeLimitActivityProxy::CheckActivity(UnifyFunctionType unifyFunctionType) {
    if (const auto* row = GetDRUnifyTimeLimitActivity(static_cast<std::int32_t>(unifyFunctionType)))
        CheckActivity(row->Group);
}

// The pick has already started the next record by the time its id is stored. An id of 0 is stored
// when no activity qualifies.
void TimeLimitActivityProxy::SwitchActivity(std::int32_t group, TimeLimitActivityData* current) {
    TimeLimitActivityData* next = GetNextPriorityActivity(group, current);
    SetActivityID(group, next ? next->ActivityType() : 0);
}

// Finds the next activity that may run and also starts it: the record is cleared, its show count
// raised and its state set before it is returned. Calling this merely to look would change saved
// data.
TimeLimitActivityData* TimeLimitActivityProxy::GetNextPriorityActivity(std::int32_t group,
                                                                       TimeLimitActivityData* current) {
    const DRUnifyTimeLimitActivity* currentRow = current ? current->DrUnifyTimeLimitActivity() : nullptr;
    std::int32_t startBound = currentRow ? currentRow->Priority : 0;
    std::vector<const DRUnifyTimeLimitActivity*> rows = GetDrUnifyTimeLimitActivitys(group);
    // Equal priorities keep table order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Priority < b->Priority; });
    // If the highest priority is 30 and the current activity has 30, the bound falls back to 0 and
    // the search begins at the lowest priority.
    if (!rows.empty() && startBound >= rows.back()->Priority) startBound = 0;  // the cycle starts over
    for (const DRUnifyTimeLimitActivity* row : rows) {
        if (row->Priority < startBound) continue;
        TimeLimitActivityData* record = GetTimeLimitActivityData(row->Id);
        if (record == nullptr) continue;  // only activities with a record can run
        // A limit of zero or less means no limit. With a limit of 2, a record already shown twice
        // is passed over.
        if (row->LimitShowTimes > 0 && record->GetShowTimes() >= row->LimitShowTimes) continue;
        if (!UnlockProxyExists() || !UnifyFunctionUnlockProxy::IsUnlock_Static(static_cast<UnifyFunctionType>(row->Id)))
            continue;
        // Must be read before the count is raised below, since a count above zero makes
        // IsGroupFirstShow answer false.
        const bool first = IsGroupFirstShow(group);
        record->ClearAllData();
        record->AddShowTimes(1);
        // The very first activity of a group begins in Join, skipping ComingSoon and its hour of
        // waiting. Later ones go on from the cleared state through the check.
        if (first) record->SetState(TimeLimitActivityState::Join);
        record->CheckAndAutoRefreshState();
        Save();
        return record;
    }
    return nullptr;
}

// True while no record of the group has a show count above zero. Rows without a record are
// ignored, so a group with no records also counts as never shown.
bool TimeLimitActivityProxy::IsGroupFirstShow(std::int32_t group) {
    for (const DRUnifyTimeLimitActivity* row : GetDrUnifyTimeLimitActivitys(group))
        if (TimeLimitActivityData* record = GetTimeLimitActivityData(row->Id); record && record->GetShowTimes() > 0)
            return false;
    return true;
}

// Forces an activity into Join and makes it its group's current one, whatever its priority, show
// limit or unlock state.
void TimeLimitActivityProxy::Debugger_SkipActivity(UnifyFunctionType unifyFunctionType) {
    TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy();
    const auto* row = GetDRUnifyTimeLimitActivity(static_cast<std::int32_t>(unifyFunctionType));
    if (proxy == nullptr || row == nullptr) return;
    TimeLimitActivityData* record = proxy->GetTimeLimitActivityData(row->Id);
    if (record == nullptr) return;
    record->ClearAllData();
    record->AddShowTimes(1);
    record->SetState(TimeLimitActivityState::Join);
    record->CheckAndAutoRefreshState();
    proxy->SetActivityID(row->Group, row->Id);
}

bool TimeLimitActivityProxy::IsCalmForActivityForm() {
    // When this hook is set, its inverted answer decides alone and none of the tests below are
    // made.
    if (StopContinueGameUntilGameStateHome) return !StopContinueGameUntilGameStateHome();
    // Otherwise a form may open only in the home state, with no guide running, no mutex form open
    // and CacheUIInfo empty.
    if (!GameStateManager::IsState<GameState_Home>() || GameStateServices::Guiding()) return false;
    if (GameEntry::UI == nullptr) return false;
    return !UIComponentExtend::HasMutexUI(*GameEntry::UI) && UIComponentExtend::Layer(*GameEntry::UI).CacheUIInfo.empty();
}

}  // namespace QXGame
