/*
 * Implements the answers of the social and app-services recorders that arrive later. Each recorder
 * posts to a queue it owns, with a delay of one frame. The outcome is fixed when the call is made,
 * and the scripted state falls back to success at once, so one script affects one call.
 */
#include "platform/sdk/RecordingSdks.h"

#include "platform/sdk/SdkCallbackQueue.h"

namespace QXGame::Platform {

RecordingSocialSdk::RecordingSocialSdk(Host& host) : _queue(std::make_unique<SdkCallbackQueue>(host)) {}
RecordingSocialSdk::~RecordingSocialSdk() = default;

void RecordingSocialSdk::Init(std::function<void()> done, std::function<void(bool)> onHide) {
    ++inits;
    _onHide = std::move(onHide);
    const bool ok = !_failNext;
    _failNext = false;
    // The flag is set before done runs, so done can read IsInitialized to learn the outcome. It is
    // called after a scripted failure too.
    _queue->Post(1, [this, ok, done = std::move(done)] {
        _initialized = ok;
        if (done) done();
    });
}

const char* AppServicesStatusName(AppServicesStatus status) {
    switch (status) {
        case AppServicesStatus::Available: return "Available";
        case AppServicesStatus::UnavailableDisabled: return "UnavailableDisabled";
        case AppServicesStatus::UnavailableMissing: return "UnavailableMissing";
        case AppServicesStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

RecordingAppServices::RecordingAppServices(Host& host) : _queue(std::make_unique<SdkCallbackQueue>(host)) {}
RecordingAppServices::~RecordingAppServices() = default;

void RecordingAppServices::CheckDependencies(std::function<void(AppServicesStatus)> done) {
    ++checks;
    const AppServicesStatus status = _nextStatus;
    _nextStatus = AppServicesStatus::Available;
    _queue->Post(1, [status, done = std::move(done)] {
        if (done) done(status);
    });
}

void RecordingAppServices::DeliverToken(std::string token) {
    // The handler is looked up at delivery, so a subscription made after this call but before the
    // next frame still receives the token.
    _queue->Post(1, [this, token = std::move(token)] {
        if (_onToken) _onToken(token);
    });
}

void RecordingAppServices::DeliverMessage(PushMessage message) {
    _queue->Post(1, [this, message = std::move(message)] {
        if (_onMessage) _onMessage(message);
    });
}

}  // namespace QXGame::Platform
