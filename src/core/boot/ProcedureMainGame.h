#pragma once
// Last procedure, where the game runs until the app ends: the game-state machine, the login
// (day roll-over, offline seconds, timers), today's notification, the float form and the bottom
// tab bar, then the first game state:
//   (a) the start button was pressed in this run (the very first start): the launch video,
//       then plot 1, then the anchor screen with the draw-card guide;
//   (b) otherwise, while anchor 1 is still locked (the first start was left early): the anchor
//       screen with the draw-card guide; this run starts neither the enter-game hooks nor the
//       music;
//   (c) otherwise the home screen, then the start-up popups.
// In (a) and (c) every proxy's enter-game hook runs right after the switch has been started, and
// the background music starts.
#include <cstdint>
#include <functional>

#include "core/boot/ProcedureBase.h"

namespace QXGame {

class ProcedureMainGame final : public ProcedureBase {
public:
    // Card tickets the draw-card guide tops up: at most this many held gets this many more.
    static constexpr int64_t GuideTicketThreshold = 2;
    static constexpr int64_t GuideTicketGift = 3;
    // Guide 6, SelectDrawCard_Dialog.
    static constexpr int32_t DrawCardGuideKey = 6;
    static constexpr int32_t FirstPlotId = 1;
    static constexpr const char* LaunchVideoName = "LaunchVideo";

    enum class FirstStateBranch { None, LaunchVideo, AnchorLocked, Home };

    // The start-up popup queue (UIPopupManager::UIPopup with start type Cold) installs itself
    // here; nothing pops while it is empty.
    static inline std::function<void()> StartUpPopupHook;

    // The branch this run took (None before the main game started).
    FirstStateBranch Branch() const { return _branch; }

    void OnProcedureEnter() override;

    // Tops the card tickets up, marks the anchor list as guided and starts guide 6.
    static void GuideDrawCard();
    // Fills the launch page's bar to 1 in 0.1 s, then closes it.
    static void CloseLaunchPage();

private:
    FirstStateBranch _branch = FirstStateBranch::None;
};

}  // namespace QXGame
