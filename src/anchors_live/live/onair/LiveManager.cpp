/*
 * Drives a broadcast from its first video to the settlement form. Spawn builds the rooms, hands
 * their videos to the player and resets the state; each video start then queues a room index, and
 * a single routine works through the queue, playing a room's start values, its skills and gifts
 * and the transfer into the heat bar. When a room is done its video may stop looping, which brings
 * the next start or the final end. The last video's end, a video error, a missed deadline and the
 * skip button all lead to FinishLive, which acts once per Spawn. The cancellation token ties the
 * routines and their waits together.
 */
#include "anchors_live/live/onair/LiveManager.h"

#include "anchors_live/AnchorModel.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/live/onair/LiveHeat.h"
#include "anchors_live/live/onair/LiveOnAirWidgets.h"
#include "anchors_live/live/onair/LiveStreams.h"
#include "anchors_live/live/video/MultipleCacheVideoPlayer.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "core/tools/DebugTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Image.h"
#include "tables/Constant.h"
#include "ui/UGUIParams.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::CancellationToken;
using Platform::Routine;
using Platform::Sequence;

namespace {
// Measures real time, so the deadline does not depend on the game's time scale. Without a host the
// clock stands at 0.
double RealNow() {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Time().realtimeSinceStartup : 0.0;
}
}  // namespace

// Null data changes nothing. Otherwise the state of an earlier broadcast is cleared first, then
// rooms, heat area and token are made ready before the videos start, because a video start already
// needs all three.
void LiveManager::Spawn(LiveSceneDataPtr liveSceneData) {
    if (!liveSceneData) return;
    if (const DRLiveScene* scene = liveSceneData->DrLiveScene(); scene && GameEntry::Sound)
        SoundExtension::PlayMusic(*GameEntry::Sound, scene->BGMID);

    _liveSceneData = std::move(liveSceneData);
    _pendingRooms.clear();
    // The old routine looks rooms up by index in _liveSceneData, so it is stopped before the room
    // list is built anew.
    if (Platform::Host* host = Platform::Host::Current(); host && _chain) host->Scheduler().Stop(_chain);
    _chain = {};
    // -1 means that no room is being played.
    _currentRoom = -1;
    _finishedRooms = 0;
    _finished = false;

    if (MultipleCacheVideoPlayer* video = VideoPlayer.Get()) video->gameObject()->SetActive(true);
    if (Platform::Image* background = SceneBackground.Get(); background && _liveSceneData->DrLiveScene())
        ImageExtension::SetBigSprite(*background,
                                     "LiveModule/LiveScene/LiveScene_" + std::to_string(_liveSceneData->DrLiveScene()->Id));

    // Has to come before GetAllURL and the room marks below, which take their paths and their
    // number from the list it fills.
    InitLiveRoomData();
    if (LiveHeatContent* heat = HeatContent.Get()) heat->Spawn(_liveSceneData->TargetHeatValue());

    // The source exists before any video can announce a room.
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    // A fresh source is needed for each broadcast, since a cancelled one would end the new
    // routines' waits at once.
    _cancellationTokenSource = std::make_shared<Platform::CancellationSource>();

    if (MultipleCacheVideoPlayer* video = VideoPlayer.Get()) {
        video->InitData(1);
        // The paths go in room order, so the index in the callbacks is also the index into
        // LiveRoomDataList.
        video->PlayVideo(
            GetAllURL(), [this](std::int32_t i) { VideoStart(i); }, [this](std::int32_t i) { VideoEnd(i); },
            [this](std::int32_t i, const std::string& message) { VideoError(i, message); });
        ExpectVideoNotice();
    }
    if (LiveCommentContent* comments = CommentContent.Get()) comments->CrazyComment();
    if (LiveSkipButton* skip = SkipButton.Get()) {
        // Off unless the setting is on; without a settings store the button stays hidden too.
        const bool shown = GameEntry::Setting && GameEntry::Setting->GetBool(Constant::Setting::Debugger_SkipLive, false);
        skip->gameObject()->SetActive(shown);
        skip->Init([this] { FinishLive(); });
    }
    if (LiveSkillContent* skills = SkillContent.Get()) skills->Spawn();
    if (LiveRoomSlotContent* marks = RoomSlotContent.Get())
        marks->Spawn(static_cast<std::int32_t>(_liveSceneData->LiveRoomDataList.size()), TextAnchor::MiddleCenter);
    if (LiveCompanyInfo* company = CompanyInfo.Get()) company->Init();
}

// With main anchors A and B and assistant C the rooms are A, B, C, A, B, five in all. A main
// anchor's second room is a separate record with its own rolled video and skills, not a repeat of
// the first. The list is cleared first so that another Spawn does not append to it.
void LiveManager::InitLiveRoomData() {
    if (!_liveSceneData) return;
    LiveSceneData& live = *_liveSceneData;
    live.LiveRoomDataList.clear();
    // Main anchors, then assistants, then the main anchors again, each pass in placing order.
    for (int pass = 0; pass < 3; ++pass) {
        const bool assistants = pass == 1;
        for (const LiveAnchorDataPtr& anchor : live.LiveAnchorDataList)
            if (anchor && anchor->IsAssistance == assistants) live.LiveRoomDataList.push_back(LiveRoomData::Create(live, anchor));
    }
}

// A missing room yields an empty string instead of being left out, which keeps paths and rooms on
// the same indices.
std::vector<std::string> LiveManager::GetAllURL() const {
    std::vector<std::string> urls;
    if (_liveSceneData)
        for (const auto& room : _liveSceneData->LiveRoomDataList) urls.push_back(room ? room->URL : std::string());
    return urls;
}

LiveRoomDataPtr LiveManager::GetLiveRoomData(std::int32_t index) const {
    if (!_liveSceneData || index < 0 || index >= static_cast<std::int32_t>(_liveSceneData->LiveRoomDataList.size()))
        return nullptr;
    return _liveSceneData->LiveRoomDataList[static_cast<size_t>(index)];
}

// Starts the routine only when none is running. If a room is still playing its animations, the
// index just waits in the queue and the running loop picks it up afterwards, so two rooms never
// pour into the counters at the same time.
void LiveManager::VideoStart(std::int32_t index) {
    // The awaited notice has come, so the deadline is switched off and a room's animations may
    // take as long as they need.
    _videoNoticeDeadline = -1.0;
    if (_finished || !_cancellationTokenSource) return;
    _pendingRooms.push_back(index);
    Platform::Host* host = Platform::Host::Current();
    if (!host || host->Scheduler().IsRunning(_chain)) return;
    const CancellationToken token = _cancellationTokenSource->Token();
    _chain = host->Scheduler().StartWithToken(token, RoomChain(token));
}

// Matters for the last room only: with five rooms, index 4 ends the broadcast, while the end of an
// earlier video is ignored because the next start moves things on.
void LiveManager::VideoEnd(std::int32_t index) {
    if (_liveSceneData && index + 1 == static_cast<std::int32_t>(_liveSceneData->LiveRoomDataList.size())) FinishLive();
}

// One failed video ends the whole broadcast, and FinishLive still counts it and opens the
// settlement.
void LiveManager::VideoError(std::int32_t index, const std::string& message) {
    Platform::EngineLog::Warning("LiveManager: the video of room " + std::to_string(index) + " failed (" + message +
                                 "); the broadcast ends here");
    FinishLive();
}

// Sets the latest time by which the player must report again. A video of 12 s standing at 9 s adds
// 3 s to the timeout; without a current player the timeout alone counts.
void LiveManager::ExpectVideoNotice() {
    double remaining = 0.0;
    if (MultipleCacheVideoPlayer* video = VideoPlayer.Get())
        if (auto* playing = video->GetCurrentPlayingVideoPlayerData())
            if (Platform::VideoPlayer* p = playing->VideoPlayer.Get()) remaining = std::max(0.0, p->Length() - p->Time());
    // Any negative value means that nothing is awaited, which Update tests first.
    _videoNoticeDeadline = RealNow() + remaining + VideoNoticeTimeoutSeconds;
}

void LiveManager::Update() {
    if (_videoNoticeDeadline < 0.0 || _finished || RealNow() < _videoNoticeDeadline) return;
    Platform::EngineLog::Warning("LiveManager: no video started in time; the broadcast ends here");
    FinishLive();
}

// The queue is read again after each room, so indices added during the wait are still played.
// Cancelling the token keeps further rooms from starting.
Routine LiveManager::RoomChain(CancellationToken token) {
    while (!_pendingRooms.empty() && !token.IsCancelled()) {
        const std::int32_t index = _pendingRooms.front();
        _pendingRooms.pop_front();
        co_yield VideoStart_Async(index, token);
    }
}

Routine LiveManager::VideoStart_Async(std::int32_t index, CancellationToken cancellationToken) {
    // The routine keeps its own shared pointer, so the room outlives the waits below even if the
    // list is rebuilt.
    const LiveRoomDataPtr room = GetLiveRoomData(index);
    if (!room || !room->LiveAnchorData || !room->LiveAnchorData->AnchorData) co_return;
    _currentRoom = index;
    co_yield Platform::Wait::Seconds(RoomStartDelaySeconds);

    LiveHeatContent* heat = HeatContent.Get();
    if (heat) {
        auto wait = UntilAnimationEnds(heat->LiveDataAddSequence(*room->LiveAnchorData->AnchorData,
                                                                 room->GetLiveStartDataCount(LiveDataType::Charm),
                                                                 room->GetLiveStartDataCount(LiveDataType::Talent)),
                                       cancellationToken);
        co_yield std::move(wait);
    }

    // Reward timelines of the gift cards. They run on while the next skill is handled and are
    // awaited together, before a charm or talent skill and at the end of the room.
    std::vector<Sequence> gifts;
    // Reads gifts by reference and its captures through the lambda object, so the routine it
    // returns may only be awaited here, while both are alive. Timelines that have ended pass at
    // once, so waiting repeatedly on the same list does no harm.
    auto waitAllSequence = [&gifts, cancellationToken]() -> Routine {
        for (const Sequence& s : gifts) {
            auto wait = UntilAnimationEnds(s, cancellationToken);
            co_yield std::move(wait);
        }
    };
    for (const auto& skill : room->SkillDatas) {
        if (!skill) continue;
        const AnchorSkillBuffType type = skill->GetSkillBuffType();
        if (type == AnchorSkillBuffType::AddCharmAndTalent || type == AnchorSkillBuffType::AddAllLiveAnchorCharmAndTalent) {
            // Lets earlier gifts finish landing, so their additions do not mix with the skill's
            // own.
            co_yield waitAllSequence();
            // The same shares the room's heat is computed from.
            const std::int32_t charm = room->SkillAddCount(*skill, LiveDataType::Charm);
            const std::int32_t talent = room->SkillAddCount(*skill, LiveDataType::Talent);
            if (LiveSkillContent* skills = SkillContent.Get()) {
                auto wait = UntilAnimationEnds(skills->DataSkillSequence(*room, *skill, charm, talent), cancellationToken);
                co_yield std::move(wait);
            }
        } else if (type == AnchorSkillBuffType::AddGift) {
            if (!skill->DrLiveGift) continue;
            // Stays empty for a gift without a prefab. Otherwise the effect is started beside this
            // routine instead of being awaited, and the card receives its handle.
            Platform::RoutineHandle effect;
            LiveSkillContent* skills = SkillContent.Get();
            if (skills && skill->DrLiveGift->PrefabAssetID > 0)
                if (Platform::Host* host = Platform::Host::Current())
                    effect = host->Scheduler().StartWithToken(cancellationToken, skills->GiftSkillTask(skill, cancellationToken));
            LiveGiftContent* cards = GiftContent.Get();
            if (!cards) continue;
            Platform::ComponentRef<LiveCommentContent> comments = CommentContent;
            // A routine cannot hand back a value here, so AddGift_Async receives this holder for
            // the card's timeline; it may remain empty, hence the test after the wait.
            auto reward = std::make_shared<Sequence>();
            co_yield cards->AddGift_Async(
                room, skill,
                [comments](const std::vector<std::int32_t>& used) {
                    if (LiveCommentContent* c = comments.Get()) c->SetContentSize(&used);
                },
                effect, cancellationToken, reward);
            if (reward->IsValid()) gifts.push_back(*reward);
        }
    }
    // The counters must be complete before they are emptied. A gift landing after the clear would
    // add to a target of 0 and carry its amount into the next room.
    co_yield waitAllSequence();
    if (heat) {
        auto wait = UntilAnimationEnds(heat->ClearAllLiveDataToHeatDataSequence(room->HeatCount()), cancellationToken);
        co_yield std::move(wait);
    }
    ++_finishedRooms;
    _currentRoom = -1;
    if (MultipleCacheVideoPlayer* video = VideoPlayer.Get()) {
        // Done after the animations, so the room's picture lasts as long as they do. From here on
        // a new notice is due, which is why the deadline is armed again.
        video->SetCurrentVideoPlayerNotLoop();
        // The last room's video ends the broadcast; the others bring the next room.
        ExpectVideoNotice();
    }
    if (LiveRoomSlotContent* marks = RoomSlotContent.Get()) marks->SetTick(index);
}

// Several events can end a broadcast, even close together, so the flag is set before anything else
// and later calls return at once. Spawn clears it for the next broadcast.
void LiveManager::FinishLive() {
    if (_finished || !_liveSceneData) return;
    _finished = true;
    ++_finishCount;
    _videoNoticeDeadline = -1.0;
    if (LiveProxy* live = ProxyManager::LiveProxy()) {
        live->AddLiveTimes(_liveSceneData->PlatformLevel(), 1);
        // The heat comes from the room data, not from the bar, so rooms not yet played count too
        // and skipping does not change the result: rooms of 400 and 600 meet a target of 1000 at
        // any moment.
        if (static_cast<std::int64_t>(_liveSceneData->GetHeatCount()) >= _liveSceneData->TargetHeatValue())
            live->AddPerfectTimes(1);
    }
    UGUIParamsPtr bag = UGUIParams::Create();
    // The settlement gets the same record, because building the rooms again would roll other
    // videos and skills.
    bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), _liveSceneData);
    GameStateManager::ChangeUIInGameState(UIFormType::LiveUI, UIFormType::LiveSettlement, bag);
}

// Cancels first, so the waiting routines are told to end before the widgets they animate are put
// away. The chain was started with that token, so its handle is simply dropped.
void LiveManager::DeSpawn() {
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    _pendingRooms.clear();
    _chain = {};
    _currentRoom = -1;
    _videoNoticeDeadline = -1.0;
    if (MultipleCacheVideoPlayer* video = VideoPlayer.Get()) video->StopVideo();
    if (LiveCommentContent* comments = CommentContent.Get()) comments->StopComment();
    if (LiveHeatContent* heat = HeatContent.Get()) heat->DeSpawn();
    if (LiveGiftContent* cards = GiftContent.Get()) cards->DeSpawn();
    if (LiveSkillContent* skills = SkillContent.Get()) skills->DeSpawn();
    if (LiveRoomSlotContent* marks = RoomSlotContent.Get()) marks->DeSpawn();
}

// Leaves the widgets alone, as they may already be destroyed at this point.
void LiveManager::OnDestroy() {
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

}  // namespace QXGame
