#pragma once
// What the device says about reaching the internet. There is no radio here: the value is
// injected (tests and the presenter set it) and stays until changed; the device starts online.
#include <cstdint>

namespace QXGame::Platform {

enum class NetworkReachability : int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct NetworkStatus {
    static inline NetworkReachability Reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace QXGame::Platform
