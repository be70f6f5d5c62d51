#pragma once
// The start-up of the outside services (event analytics, attribution, the ad layer). None of
// them is reachable from this build, so the start-up starts nothing and says so once in the
// log; the boot neither waits for it nor uses a result.
#include <string_view>

namespace QXGame {

class SDKManager {
public:
    static constexpr std::string_view NotStartedLine =
        "SDKManager.InitQXSDK: no outside services in this build (analytics, attribution, ads); nothing started";

    // Returns at once. Only the first call of a run writes its line.
    static void InitQXSDK();
    static bool IsInitCalled() { return _initCalled; }
    // Forgets the call (a new run in the same process: tests).
    static void ResetForNewRun() { _initCalled = false; }

private:
    static inline bool _initCalled = false;
};

}  // namespace QXGame
