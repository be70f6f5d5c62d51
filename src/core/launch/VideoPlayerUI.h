#pragma once
// The video form (form 10011) of the video state: plays the clip its payload names (under
// "VideoDataTag" in its bag, a ChangeGameStateData_Video) and runs the payload's finish action
// when the clip ends or the player skips it. The skip button appears once FirstSkipTime seconds
// of the clip have played; its first press jumps to SecondSkipTime, its second ends the video.
//
// The clip's address: in the editor resource mode ApplicationDataPath + "/RawAsset/Video/",
// otherwise StreamingAssetsPath + "/Video/", then the payload's URL and ".mp4".
//
// Layout: videoPlayer (the player), skipBtn (bound as "skipBtn").
#include <memory>
#include <string>

#include "core/states/ChangeGameStateData.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class VideoPlayer;
}

class VideoPlayerUI : public UGuiForm {
public:
    static constexpr const char* AssetPath = "Assets/GameAsset/Prefabs/UI/Common/VideoPlayerUI#10011.prefab";
    static constexpr const char* VideoDataTag = "VideoDataTag";
    static constexpr float FirstSkipTime = 5.0f;
    static constexpr float SecondSkipTime = 22.0f;

    // Where the app's files are (the engine's data path and streaming-assets path).
    static inline std::string ApplicationDataPath = "Assets";
    static inline std::string StreamingAssetsPath = "Assets/StreamingAssets";

    // Set by the template.
    Platform::GameObjectRef skipBtn;
    Platform::ComponentRef<Platform::VideoPlayer> videoPlayer;

    // The clip address for a video file name, as the form builds it.
    static std::string ClipAddress(const std::string& url);

    int32_t SkipTimes() const { return _skipTimes; }
    const std::shared_ptr<ChangeGameStateData_Video>& VideoData() const { return _videoData; }

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void SkipStep();
    void EndStep();
    void ShowSkip(bool show);

    int32_t _skipTimes = 0;
    bool _ended = false;
    bool _skipShown = false;
    std::shared_ptr<ChangeGameStateData_Video> _videoData;
    int _endListener = 0;
    int _errorListener = 0;
};

}  // namespace QXGame
