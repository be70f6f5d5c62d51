#pragma once
// Callbacks of the outside-service stand-ins, delivered a frame or more after the call that
// caused them (never inside it), on the main thread, in the FrameworkCompletions phase, in the
// order they were posted.
#include <cstdint>
#include <functional>
#include <vector>

namespace QXGame::Platform {

class Host;

class SdkCallbackQueue {
public:
    explicit SdkCallbackQueue(Host& host);
    ~SdkCallbackQueue();
    SdkCallbackQueue(const SdkCallbackQueue&) = delete;
    SdkCallbackQueue& operator=(const SdkCallbackQueue&) = delete;

    // Runs `callback` `frames` frame steps from now (at least one).
    void Post(int32_t frames, std::function<void()> callback);
    std::size_t Pending() const { return _items.size(); }

private:
    struct Item {
        int64_t dueFrame;
        uint64_t order;
        std::function<void()> callback;
    };
    void Pump();

    Host& _host;
    int _handler = 0;
    uint64_t _nextOrder = 0;
    std::vector<Item> _items;
};

}  // namespace QXGame::Platform
