#pragma once
// Plays one broadcast on the broadcast form: builds the rooms, starts the music, the comment feed
// and the play list of room videos, then runs one task chain per room, strictly one after the
// other, each started by its video's start notice: the room's start values, its skills in order,
// its heat, and the release of its video so the next room can begin. The last video's end (or
// the developers' skip button) counts the broadcast and hands it to the settlement.
//
// A broadcast is finished once, whatever asks for it (skip, the last video, a video failure).
// A video that fails, or that has not started within VideoNoticeTimeoutSeconds of real time
// after it was due, ends the broadcast the same way: the settlement's heat, fans and rewards
// come from the rooms, so nothing is lost by not watching the rest.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

namespace Platform {
class Image;
}
class LiveCommentContent;
class MultipleCacheVideoPlayer;
class LiveHeatContent;
class LiveSkipButton;
class LiveGiftContent;
class LiveSkillContent;
class LiveRoomSlotContent;
class LiveCompanyInfo;

class LiveManager : public Platform::Component {
public:
    static constexpr float RoomStartDelaySeconds = 1.0f;
    // Beyond what the playing clip still has to run.
    static constexpr double VideoNoticeTimeoutSeconds = 10.0;

    Platform::ComponentRef<LiveCommentContent> CommentContent;
    Platform::ComponentRef<MultipleCacheVideoPlayer> VideoPlayer;
    Platform::ComponentRef<LiveHeatContent> HeatContent;
    Platform::ComponentRef<LiveSkipButton> SkipButton;
    Platform::ComponentRef<LiveGiftContent> GiftContent;
    Platform::ComponentRef<LiveSkillContent> SkillContent;
    Platform::ComponentRef<Platform::Image> SceneBackground;
    Platform::ComponentRef<LiveRoomSlotContent> RoomSlotContent;
    Platform::ComponentRef<LiveCompanyInfo> CompanyInfo;

    void Spawn(LiveSceneDataPtr liveSceneData);
    void DeSpawn();
    void FinishLive();
    void InitLiveRoomData();
    std::vector<std::string> GetAllURL() const;
    LiveRoomDataPtr GetLiveRoomData(std::int32_t index) const;
    void VideoStart(std::int32_t index);
    void VideoEnd(std::int32_t index);
    void VideoError(std::int32_t index, const std::string& message);
    Platform::Routine VideoStart_Async(std::int32_t index, Platform::CancellationToken cancellationToken);

    // ---- what the presenter and tests read ----
    const LiveSceneDataPtr& SceneData() const { return _liveSceneData; }
    // The room whose chain runs, or -1.
    std::int32_t CurrentRoomIndex() const { return _currentRoom; }
    // Rooms whose chain has ended (their heat is in the bar).
    std::int32_t FinishedRooms() const { return _finishedRooms; }
    bool Finished() const { return _finished; }
    // Times FinishLive counted a broadcast since this runner was made.
    std::int32_t FinishCount() const { return _finishCount; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Platform::Routine RoomChain(Platform::CancellationToken token);
    void ExpectVideoNotice();

    std::shared_ptr<Platform::CancellationSource> _cancellationTokenSource;
    LiveSceneDataPtr _liveSceneData;
    // The chain tail: rooms whose start notice came, run one after another by one routine.
    std::deque<std::int32_t> _pendingRooms;
    Platform::RoutineHandle _chain;
    std::int32_t _currentRoom = -1;
    std::int32_t _finishedRooms = 0;
    bool _finished = false;
    std::int32_t _finishCount = 0;
    // Real time by which the next start notice must have come; < 0 when none is awaited.
    double _videoNoticeDeadline = -1.0;
};

}  // namespace QXGame
