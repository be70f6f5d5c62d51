#pragma once
// The payload of a game-state switch: the action to run when a video or plot sequence ends, and
// a form to open instead of the state's own. The video and plot states need their derived
// payloads (the video's file name, the plot's id).
//
//   GameStateManager::ChangeGameState<GameState_Video>({}, ChangeGameStateData_Video::Create("LaunchVideo"));
#include <functional>
#include <memory>
#include <string>

#include "ui/UIFormType.h"

namespace QXGame {

class ChangeGameStateData;
using ChangeGameStateDataPtr = std::shared_ptr<ChangeGameStateData>;

class ChangeGameStateData {
public:
    using Action = std::function<void()>;
    virtual ~ChangeGameStateData() = default;

    static ChangeGameStateDataPtr Create(Action stateFinishAction, QXGame::UIFormType uiFormType = UIFormType::Undefined) {
        auto data = std::make_shared<ChangeGameStateData>();
        data->StateFinishAction = std::move(stateFinishAction);
        data->UIFormType = uiFormType;
        return data;
    }

    // Run when a video or plot sequence ends.
    Action StateFinishAction;
    // The form to open instead of the state's own, or Undefined.
    QXGame::UIFormType UIFormType = UIFormType::Undefined;
};

class ChangeGameStateData_Plot : public ChangeGameStateData {
public:
    static std::shared_ptr<ChangeGameStateData_Plot> Create(int32_t plotID) {
        auto data = std::make_shared<ChangeGameStateData_Plot>();
        data->PlotID = plotID;
        return data;
    }
    int32_t PlotID = 0;
};

class ChangeGameStateData_Video : public ChangeGameStateData {
public:
    static std::shared_ptr<ChangeGameStateData_Video> Create(std::string url) {
        auto data = std::make_shared<ChangeGameStateData_Video>();
        data->URL = std::move(url);
        return data;
    }
    // The video's file name without extension ("LaunchVideo").
    std::string URL;
};

}  // namespace QXGame
