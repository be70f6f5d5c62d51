#pragma once
// Local notifications. The main game asks for today's notification when it starts and at every
// resume; there is no notification service on this build, so the request is only counted.
#include <cstdint>

#include "core/framework/Singleton.h"

namespace QXGame {

class MobileNotificationManager : public Singleton<MobileNotificationManager> {
    friend class Singleton<MobileNotificationManager>;

public:
    void ScheduleNotificationToday() { ++_scheduleRequests; }
    int32_t ScheduleRequests() const { return _scheduleRequests; }

private:
    MobileNotificationManager() = default;
    int32_t _scheduleRequests = 0;
};

}  // namespace QXGame
