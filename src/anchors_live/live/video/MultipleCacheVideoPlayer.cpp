/*
 * Plays a list of clips in order and prepares coming clips on spare players, so that the next one
 * can start as soon as the current one ends. PlayVideo stores the list and callbacks and asks
 * PrepareNextVideo for the first clip; from there the players' events drive everything. A finished
 * preparation starts the clip if it was wanted at once, then caches the next. A playing clip loops
 * until SetCurrentVideoPlayerNotLoop is called, and its end moves on to the following one.
 * InitData must run before PlayVideo, which does nothing without players.
 */
#include "anchors_live/live/video/MultipleCacheVideoPlayer.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"

namespace QXGame {

using Platform::VideoPlayer;

namespace {

// In the format, {0} is the component id and {1} the URL. The text is put together inside the
// lambda, so the cost falls where DebugTool calls it.
void Log(std::string_view format, int32_t id, const std::string& url, std::string_view color = {}) {
    DebugTool::Log(
        LogKey::MultipleCacheVideoPlayer, [&] { return fmt::format(fmt::runtime(format), id, url); }, color);
}

}  // namespace

// ---- VideoPlayerData ----

MultipleCacheVideoPlayer::VideoPlayerData::VideoPlayerData(int32_t id, Platform::VideoPlayer& player)
    : ID(id), VideoPlayer(&player) {
    // The listeners hold a bare `this`, so the record must keep its address and outlive them: the
    // list stores it by unique_ptr, and ReleasePool removes the listeners before the records go.
    player.loopPointReached.AddListener([this](Platform::VideoPlayer& p) { VideoPlayerLoopPointReached(p); });
    player.errorReceived.AddListener(
        [this](Platform::VideoPlayer& p, const std::string& message) { ErrorReceived(p, message); });
}

// Marks the record busy before loading starts, so a search for a free player passes it over.
// ClipIndex is kept for the error callback, which may concern a clip that is not the one playing.
void MultipleCacheVideoPlayer::VideoPlayerData::Prepare(const std::string& url, int32_t clipIndex) {
    CanUsed = false;
    ClipIndex = clipIndex;
    Platform::VideoPlayer* player = VideoPlayer.Get();
    if (!player) return;
    player->SetUrl(url);
    player->Prepare();
}

void MultipleCacheVideoPlayer::VideoPlayerData::VideoPlayerLoopPointReached(Platform::VideoPlayer& player) {
    // A looping clip reaches this point at the end of each pass; the player becomes free after the
    // last pass, once looping has been switched off.
    if (player.isLooping) return;
    CanUsed = true;
    CanPlay = false;
    Log("VideoPlayerLoopPointReached, 视频播放结束, 组件 ID:{0}, URL:{1}", ID, player.Url(), "e74c3c");
}

// A failed player can be reused at once, and with CanPlay cleared it will not start anything until
// a new request sets it again.
void MultipleCacheVideoPlayer::VideoPlayerData::ErrorReceived(Platform::VideoPlayer&, const std::string&) {
    CanUsed = true;
    CanPlay = false;
}

// ---- the pool ----

void MultipleCacheVideoPlayer::ReleasePool() {
    // The list is emptied before the players are stopped, so a pool lookup made during the
    // teardown finds no records. `old` keeps them alive until the loop is done.
    std::vector<std::unique_ptr<VideoPlayerData>> old = std::move(_videoPlayerDataList);
    _videoPlayerDataList.clear();
    for (const auto& data : old) {
        Platform::VideoPlayer* player = data->VideoPlayer.Get();
        if (!player) continue;
        // Quiet first: the records its listeners point at go now, the component at the end of
        // the frame.
        player->Stop();
        player->prepareCompleted.RemoveAllListeners();
        player->started.RemoveAllListeners();
        player->loopPointReached.RemoveAllListeners();
        player->errorReceived.RemoveAllListeners();
        player->targetTexture.reset();
        if (Platform::GameObject* o = player->gameObject()) o->GetScene().DestroyComponent(player);
    }
}

void MultipleCacheVideoPlayer::OnDestroy() { ReleasePool(); }

void MultipleCacheVideoPlayer::InitData(int32_t cacheVideoCount) {
    ReleasePool();
    // One player for the clip on screen plus the cached ones: 2 gives three players, while 0 or a
    // negative number gives one. With a single player nothing is cached ahead, and the next clip
    // is prepared after the current one has ended.
    const int32_t count = std::max(cacheVideoCount, 0) + 1;
    for (int32_t i = 0; i < count; ++i) CreateOneVideoPlayer();
}

MultipleCacheVideoPlayer::VideoPlayerData& MultipleCacheVideoPlayer::CreateOneVideoPlayer() {
    VideoPlayer* player = gameObject()->AddComponent<VideoPlayer>();
    // Ids start at 1. The record's constructor adds its listeners here, ahead of the pool's below,
    // so at a clip's end the record is already marked free when the pool looks for a player.
    auto data = std::make_unique<VideoPlayerData>(static_cast<int32_t>(_videoPlayerDataList.size()) + 1, *player);
    player->playOnAwake = false;
    // Held as a reference that is checked on use, so an event that arrives after this component is
    // gone does nothing.
    Platform::ComponentRef<MultipleCacheVideoPlayer> self(this);
    player->prepareCompleted.AddListener([self](VideoPlayer& p) {
        if (MultipleCacheVideoPlayer* m = self.Get()) m->VideoPlayerPrepareCompleted(p);
    });
    player->loopPointReached.AddListener([self](VideoPlayer& p) {
        if (MultipleCacheVideoPlayer* m = self.Get()) m->VideoPlayerLoopPointReached(p);
    });
    player->started.AddListener([self](VideoPlayer& p) {
        if (MultipleCacheVideoPlayer* m = self.Get()) m->Started(p);
    });
    // After the record's own handler has freed the player.
    player->errorReceived.AddListener([self](VideoPlayer& p, const std::string& message) {
        if (MultipleCacheVideoPlayer* m = self.Get()) m->VideoPlayerErrorReceived(p, message);
    });
    _videoPlayerDataList.push_back(std::move(data));
    return *_videoPlayerDataList.back();
}

// ---- playing ----

void MultipleCacheVideoPlayer::PlayVideo(std::vector<std::string> videoURLs, ClipAction videoStartAction,
                                         ClipAction videoEndAction, ErrorAction videoErrorAction) {
    if (_videoPlayerDataList.empty()) return;
    _videoURLs = std::move(videoURLs);
    _videoStartAction = std::move(videoStartAction);
    _videoEndAction = std::move(videoEndAction);
    _videoErrorAction = std::move(videoErrorAction);
    // Makes the first search start at clip 0; PlayVideoPlayer raises the index when a clip really
    // starts.
    _currentPlayVideoIndex = -1;
    PrepareNextVideo(true);
    // Hidden until a player reports that it has started, when Started shows it again.
    ShowImage(false);
}

// With `canPlay` the next clip is wanted now; without it a clip is just cached. Say clip 0 ends
// while clip 1 is ready: the call finds clip 1 prepared and plays it, drops `canPlay`, goes on to
// clip 2 and prepares that on a free player. Past the end of the list nothing happens.
void MultipleCacheVideoPlayer::PrepareNextVideo(bool canPlay) {
    // Caching goes one clip at a time; VideoPlayerPrepareCompleted calls again when the pending
    // one is ready. A clip wanted now does not wait for that.
    if (!canPlay && HaveVideoPlayerIsPreparing()) return;
    for (int32_t index = _currentPlayVideoIndex + 1; index < static_cast<int32_t>(_videoURLs.size()); ++index) {
        const std::string& url = _videoURLs[static_cast<size_t>(index)];
        VideoPlayerData* data = GetPreparedVideoPlayerData(url);
        if (!data) {
            data = GetCanUseVideoPlayerData(canPlay);
            if (!data) return;
            // Set before Prepare, because the completion handler reads it to decide whether to
            // start the clip.
            data->CanPlay = canPlay;
            data->Prepare(url, index);
            Log("PrepareNextVideo, 当前缓存视频组件为:{0}, URL:{1}", data->ID, url);
            return;
        }
        // Already prepared: play it when asked, then see to the clip after it.
        if (canPlay) PlayVideoPlayer(*data);
        canPlay = false;
    }
}

bool MultipleCacheVideoPlayer::HaveVideoPlayerIsPreparing() const {
    for (const auto& data : _videoPlayerDataList)
        if (const VideoPlayer* p = data->VideoPlayer.Get(); p && !p->IsPrepared() && !p->Url().empty() && p->IsPreparing())
            return true;
    return false;
}

// Matches by substring, so a player whose URL has gained a prefix is still found: "room/2.mp4"
// matches "data/room/2.mp4". List entries therefore must not be contained in one another.
MultipleCacheVideoPlayer::VideoPlayerData* MultipleCacheVideoPlayer::GetPreparedVideoPlayerData(
    const std::string& videoURL) const {
    for (const auto& data : _videoPlayerDataList)
        if (const VideoPlayer* p = data->VideoPlayer.Get(); p && p->IsPrepared() && p->Url().find(videoURL) != std::string::npos)
            return data.get();
    return nullptr;
}

MultipleCacheVideoPlayer::VideoPlayerData* MultipleCacheVideoPlayer::GetCanUseVideoPlayerData(bool force) const {
    for (const auto& data : _videoPlayerDataList)
        if (data->CanUsed) return data.get();
    // With `force` the first record is taken over even while busy, so a clip wanted now gets a
    // player. Caching passes false and gives up instead.
    return force && !_videoPlayerDataList.empty() ? _videoPlayerDataList.front().get() : nullptr;
}

MultipleCacheVideoPlayer::VideoPlayerData* MultipleCacheVideoPlayer::GetCurrentPlayingVideoPlayerData() const {
    for (const auto& data : _videoPlayerDataList)
        if (const VideoPlayer* p = data->VideoPlayer.Get(); p && p->IsPlaying()) return data.get();
    return nullptr;
}

MultipleCacheVideoPlayer::VideoPlayerData* MultipleCacheVideoPlayer::GetVideoPlayerData(
    const VideoPlayer& player) const {
    for (const auto& data : _videoPlayerDataList)
        if (data->VideoPlayer.Get() == &player) return data.get();
    return nullptr;
}

void MultipleCacheVideoPlayer::PlayVideoPlayer(VideoPlayerData& data) {
    VideoPlayer* player = data.VideoPlayer.Get();
    if (!player) return;
    // Counts up instead of reading ClipIndex, which holds because clips start strictly in list
    // order. The start callback below gets the new value, 0 for the first clip.
    ++_currentPlayVideoIndex;
    // The texture of the clip this player showed before goes now, not with the player.
    player->targetTexture.reset();
    // Sized from the clip itself, so this may run only once the player is prepared and knows its
    // width and height.
    player->targetTexture = std::make_shared<Platform::RenderTexture>(
        Platform::RenderTexture{player->Width(), player->Height(), RenderTextureDepth});
    InitRawImage(*player);
    player->isLooping = true;
    player->Play();
    if (_videoStartAction) _videoStartAction(_currentPlayVideoIndex);
    Log("播放视频,组件ID为:{0}, URL:{1}", data.ID, player->Url(), "2ecc71");
}

void MultipleCacheVideoPlayer::InitRawImage(VideoPlayer& player) {
    Platform::RawImage* image = RawImage.Get();
    if (!image) return;
    image->texture = player.targetTexture;
    auto* fitter = image->gameObject()->GetComponent<Platform::AspectRatioFitter>();
    if (!fitter) fitter = image->gameObject()->AddComponent<Platform::AspectRatioFitter>();
    fitter->aspectMode = aspectMode;
    // A 1920 by 1080 clip gives about 1.78. A height of 0 falls back to a square, which avoids
    // dividing by zero.
    fitter->aspectRatio = player.Height() > 0 ? static_cast<float>(player.Width()) / static_cast<float>(player.Height())
                                              : 1.0f;
}

void MultipleCacheVideoPlayer::ShowImage(bool shown) {
    if (Platform::RawImage* image = RawImage.Get()) image->SetEnabled(shown);
}

// Lets the current pass run out instead of cutting it off; the next loop point then ends the clip
// and brings on the following one. Without a playing clip it has no effect.
void MultipleCacheVideoPlayer::SetCurrentVideoPlayerNotLoop() {
    if (VideoPlayerData* data = GetCurrentPlayingVideoPlayerData())
        if (VideoPlayer* p = data->VideoPlayer.Get()) p->isLooping = false;
}

void MultipleCacheVideoPlayer::StopVideo() {
    for (const auto& data : _videoPlayerDataList) {
        if (VideoPlayer* p = data->VideoPlayer.Get()) p->Stop();
        // With no record free, PrepareNextVideo(false) starts no more caching, while a later
        // PlayVideo still gets the first record through `force`.
        data->CanUsed = false;
    }
}

// ---- the players' events ----

void MultipleCacheVideoPlayer::VideoPlayerPrepareCompleted(VideoPlayer& player) {
    VideoPlayerData* data = GetVideoPlayerData(player);
    if (!data) return;
    Log("VideoPlayerPrepareCompleted, 缓存成功，视频组件为:{0}, URL:{1}", data->ID, player.Url(), "f5f500");
    if (data->CanPlay) PlayVideoPlayer(*data);
    // Runs for played and cached clips alike, so caching continues until the list ends or no
    // player is free.
    PrepareNextVideo(false);
}

void MultipleCacheVideoPlayer::Started(VideoPlayer&) { ShowImage(true); }

void MultipleCacheVideoPlayer::VideoPlayerLoopPointReached(VideoPlayer& player) {
    VideoPlayerData* playing = GetCurrentPlayingVideoPlayerData();
    // The end of an ordinary loop pass, not of the clip, so nothing moves on.
    if (playing && playing->VideoPlayer.Get() && playing->VideoPlayer.Get()->isLooping) return;
    player.Stop();
    // The index still names the clip that ended, as it rises only when the next one starts. The
    // player is stopped first because PrepareNextVideo may pick it again at once.
    if (_videoEndAction) _videoEndAction(_currentPlayVideoIndex);
    PrepareNextVideo(true);
}

void MultipleCacheVideoPlayer::VideoPlayerErrorReceived(VideoPlayer& player, const std::string& message) {
    const VideoPlayerData* data = GetVideoPlayerData(player);
    // Reports the index recorded at Prepare, not the one playing: if clip 3 fails to load while
    // clip 2 is on screen, the callback gets 3.
    if (data && _videoErrorAction) _videoErrorAction(data->ClipIndex, message);
}

}  // namespace QXGame
