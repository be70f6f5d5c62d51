/*
 * Drives one clip from opening to a single finish call. OnOpen resets the skip state, takes the
 * payload from the form's bag and starts the player, and OnUpdate then watches the clip time to
 * reveal the skip button. The clip's end, a playback error and the second skip press all meet in
 * EndStep, whose _ended flag lets the finish action run once per opening. OnInit attaches the
 * player and button handlers, so they outlast a single opening.
 */
#include "core/launch/VideoPlayerUI.h"

#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/kernel/Log.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"

namespace QXGame {

using Platform::GameObject;

void VideoPlayerUI::RegisterTemplate() {
    FormTemplates::Register<VideoPlayerUI>(
        UIFormType::VideoPlayerUI, AssetPath,
        [](GameObject& root, VideoPlayerUI& form) {
            using namespace Platform;
            auto& player = UIBuild::Widget<VideoPlayer>(root, "videoPlayer");
            // Names the same path as the player above, so the video player and the image that
            // shows it sit on one object.
            UIBuild::Widget<RawImage>(root, "videoPlayer");
            auto& skip = UIBuild::Widget<Button>(root, "skipBtn");
            UIBuild::Widget<Image>(root, "skipBtn");
            UIBuild::Widget<Text>(root, "skipBtn/Text", "Skip");
            // This bound name is the one OnInit passes to RegisterClick; change both together.
            UIBuild::Bind(root, "skipBtn", skip);
            form.videoPlayer = &player;
            form.skipBtn = skip.gameObjectRef();
        },
        "VideoPlayerUI");
}

// With the default paths, "LaunchVideo" gives "Assets/RawAsset/Video/LaunchVideo.mp4" in the
// editor resource mode and "Assets/StreamingAssets/Video/LaunchVideo.mp4" otherwise. Without a
// resource component the streaming path is used.
std::string VideoPlayerUI::ClipAddress(const std::string& url) {
    const bool editor = GameEntry::Resource && GameEntry::Resource->EditorResourceMode();
    const std::string folder = editor ? ApplicationDataPath + "/RawAsset/Video/" : StreamingAssetsPath + "/Video/";
    return folder + url + ".mp4";
}

void VideoPlayerUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    // The player's listeners hold this reference instead of a bare pointer and test it on each
    // call, so an event that arrives after the form is gone does nothing.
    Platform::ComponentRef<VideoPlayerUI> self(this);
    if (Platform::VideoPlayer* player = videoPlayer.Get()) {
        _endListener = player->loopPointReached.AddListener([self](Platform::VideoPlayer&) {
            if (VideoPlayerUI* form = self.Get()) form->EndStep();
        });
        _errorListener = player->errorReceived.AddListener([self](Platform::VideoPlayer&, const std::string& error) {
            // A clip that cannot play must not hold the game on a black screen.
            Platform::EngineLog::Error("VideoPlayerUI: the video cannot be played: " + error);
            if (VideoPlayerUI* form = self.Get()) form->EndStep();
        });
    }
    ShowSkip(false);
    RegisterClick("skipBtn", [this] { SkipStep(); });
}

void VideoPlayerUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Each opening plays once, with its own skip count.
    _skipTimes = 0;
    _ended = false;
    ShowSkip(false);
    ChangeGameStateDataPtr data =
        Params() ? Params()->GetEnumParams<ChangeGameStateDataPtr>(VideoDataTag) : ChangeGameStateDataPtr{};
    // The bag holds the base pointer type. A plain or plot payload casts to null here and ends in
    // the same error as a missing one, with nothing played.
    _videoData = std::dynamic_pointer_cast<ChangeGameStateData_Video>(data);
    if (!_videoData) {
        Platform::EngineLog::Error("VideoPlayerUI: opened without a video payload under \"VideoDataTag\"");
        return;
    }
    if (Platform::VideoPlayer* player = videoPlayer.Get()) {
        player->SetUrl(ClipAddress(_videoData->URL));
        player->Play();
    }
}

void VideoPlayerUI::OnClose(bool isShutdown, const std::any& userData) {
    if (Platform::VideoPlayer* player = videoPlayer.Get()) player->Stop();
    UGuiForm::OnClose(isShutdown, userData);
}

void VideoPlayerUI::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    Platform::VideoPlayer* player = videoPlayer.Get();
    // The button is shown once per opening: _skipShown stops repeated activation, and _ended keeps
    // it hidden after EndStep.
    if (!_ended && !_skipShown && player && player->IsPlaying() && player->Time() >= FirstSkipTime) ShowSkip(true);
}

void VideoPlayerUI::ShowSkip(bool show) {
    _skipShown = show;
    if (GameObject* button = skipBtn.Get()) button->SetActive(show);
}

void VideoPlayerUI::SkipStep() {
    ++_skipTimes;
    if (_skipTimes == 1) {
        if (Platform::VideoPlayer* player = videoPlayer.Get()) player->SetTime(SecondSkipTime);
    } else if (_skipTimes == 2) {
        EndStep();
    }
}

void VideoPlayerUI::EndStep() {
    // The end event, an error and a second press can follow one another; the first to arrive wins.
    if (_ended) return;
    _ended = true;
    if (Platform::VideoPlayer* player = videoPlayer.Get()) player->Pause();
    ShowSkip(false);
    if (_videoData && _videoData->StateFinishAction) {
        // Called through a local copy, so the function stays alive even if it closes this form or
        // replaces the payload.
        auto finish = _videoData->StateFinishAction;
        finish();
    }
}

}  // namespace QXGame
