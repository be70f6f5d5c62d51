#pragma once
// Plays a list of clips, given by file path, one after another without a gap. A small pool of
// platform video players does it: while one plays the current clip in a loop, another prepares
// the next. The caller decides how long each clip lasts: a clip loops until the caller releases
// it (SetCurrentVideoPlayerNotLoop), then plays to its end, and the next clip, already prepared,
// starts at once.
//
//   player->InitData(1);                       // two platform players
//   player->PlayVideo(paths, onStart, onEnd, onError);
//   ...                                        // a room's show is over:
//   player->SetCurrentVideoPlayerNotLoop();
//   ...
//   player->StopVideo();                       // the form closes
//
// Each clip started gets a render texture of its own; the one the player showed before is let
// go at once. A clip that fails to load (or while playing) frees its player and is reported to
// the caller with its index and the message; the play list does not move past it by itself, so
// the caller decides (skip the room, end the broadcast).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/RawImage.h"

namespace QXGame {

class MultipleCacheVideoPlayer : public Platform::Component {
public:
    using ClipAction = std::function<void(int32_t index)>;
    using ErrorAction = std::function<void(int32_t index, const std::string& message)>;
    static constexpr int32_t RenderTextureDepth = 90;

    // One platform player of the pool.
    class VideoPlayerData {
    public:
        VideoPlayerData(int32_t id, Platform::VideoPlayer& player);
        int32_t ID = 0;
        Platform::ComponentRef<Platform::VideoPlayer> VideoPlayer;
        // Free to take a new clip.
        bool CanUsed = true;
        // Play as soon as the preparation completes.
        bool CanPlay = false;
        // The play-list index of the clip it was last given; -1 before.
        int32_t ClipIndex = -1;

        void Prepare(const std::string& url, int32_t clipIndex);
        void VideoPlayerLoopPointReached(Platform::VideoPlayer& player);
        void ErrorReceived(Platform::VideoPlayer& player, const std::string& message);
    };

    // The image that shows the playing clip, and how it keeps the clip's aspect ratio.
    Platform::ComponentRef<Platform::RawImage> RawImage;
    Platform::AspectRatioFitter::AspectMode aspectMode = Platform::AspectRatioFitter::AspectMode::FitInParent;

    // A new pool of max(n, 0) + 1 players replaces the old one (whose players go).
    void InitData(int32_t cacheVideoCount);
    // Starts a play list (nothing without a pool).
    void PlayVideo(std::vector<std::string> videoURLs, ClipAction videoStartAction, ClipAction videoEndAction,
                   ErrorAction videoErrorAction = {});
    // Releases the clip on show from its loop: it ends at its next end.
    void SetCurrentVideoPlayerNotLoop();
    // Stops every player; none takes a clip any more until the next InitData.
    void StopVideo();

    // ---- what tests and the broadcast read ----
    const std::vector<std::unique_ptr<VideoPlayerData>>& Pool() const { return _videoPlayerDataList; }
    int32_t CurrentPlayVideoIndex() const { return _currentPlayVideoIndex; }
    VideoPlayerData* GetCurrentPlayingVideoPlayerData() const;

protected:
    void OnDestroy() override;

private:
    VideoPlayerData& CreateOneVideoPlayer();
    void PrepareNextVideo(bool canPlay);
    void PlayVideoPlayer(VideoPlayerData& data);
    void InitRawImage(Platform::VideoPlayer& player);
    void ShowImage(bool shown);
    bool HaveVideoPlayerIsPreparing() const;
    VideoPlayerData* GetPreparedVideoPlayerData(const std::string& videoURL) const;
    VideoPlayerData* GetCanUseVideoPlayerData(bool force) const;
    VideoPlayerData* GetVideoPlayerData(const Platform::VideoPlayer& player) const;
    void ReleasePool();

    void VideoPlayerPrepareCompleted(Platform::VideoPlayer& player);
    void Started(Platform::VideoPlayer& player);
    void VideoPlayerLoopPointReached(Platform::VideoPlayer& player);
    void VideoPlayerErrorReceived(Platform::VideoPlayer& player, const std::string& message);

    std::vector<std::string> _videoURLs;
    int32_t _currentPlayVideoIndex = -1;
    ClipAction _videoStartAction;
    ClipAction _videoEndAction;
    ErrorAction _videoErrorAction;
    std::vector<std::unique_ptr<VideoPlayerData>> _videoPlayerDataList;
};

}  // namespace QXGame
