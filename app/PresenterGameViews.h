#pragma once
// What the presenter reads from the game beyond the forms: the current game state and the item
// counts. Each answers none until the feature that owns it is part of the build. Both only read:
// a presenter command never changes (or saves) the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QXGame::App {

struct ItemLine {
    std::string name;
    int64_t count = 0;
};

// One toast on the screen; `serial` grows with every toast shown in the run.
struct ToastLine {
    uint64_t serial = 0;
    std::string text;
};

std::optional<std::string> CurrentGameStateName();
// The toasts up now, oldest first.
std::vector<ToastLine> ShownToasts();
std::optional<std::vector<ItemLine>> ItemCounts();
// Where the business map's camera is ("X Y" in world units); none while the map is not loaded.
// The markers keep their places on the map, so only this shows that a drag moved the view.
std::optional<std::string> MapCameraPosition();

// While the guide form shows a finger step: what the finger points at, as "FORM PATH" (the
// form's name and the target's path under it) with the pressed button and its text; a click on
// that target lands on the guide's tap area over it. None otherwise.
std::optional<std::string> GuideFingerLine();

// The weak hints' fingers, one line each ("ClickAnchor points at PATH, button PATH \"text\""):
// those on the form `formId` (0: on the scene, the business map), or every one with its form's
// name before the path when `everywhere`. A finger a held guiding key hides says so.
std::vector<std::string> WeakHintLines(int32_t formId, bool everywhere = false);

struct SoundGroupLine {
    std::string name;
    bool muted = false;
};
// The sound component's groups in the order they were added; none without a sound component.
std::optional<std::vector<SoundGroupLine>> SoundGroups();

}  // namespace QXGame::App
