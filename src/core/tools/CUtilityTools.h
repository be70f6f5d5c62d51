#pragma once
// Device queries of the game's shared utilities.
#include "platform/kernel/NetworkReachability.h"

namespace QXGame::CUtility::Tools {

// True unless the device reports the internet as not reachable.
inline bool HasNetwork() {
    return Platform::NetworkStatus::Reachability != Platform::NetworkReachability::NotReachable;
}

}  // namespace QXGame::CUtility::Tools
