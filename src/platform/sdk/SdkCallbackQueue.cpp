/*
 * Holds callbacks until their frame comes. Post stamps each with a due frame and a running number,
 * and Pump, run by the host once its phase comes, takes out those that are due and calls them by
 * number.
 */
#include "platform/sdk/SdkCallbackQueue.h"

#include <algorithm>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

SdkCallbackQueue::SdkCallbackQueue(Host& host) : _host(host) {
    _handler = _host.AddPhaseHandler(FramePhase::FrameworkCompletions, [this] { Pump(); });
}

SdkCallbackQueue::~SdkCallbackQueue() { _host.RemovePhaseHandler(_handler); }

void SdkCallbackQueue::Post(int32_t frames, std::function<void()> callback) {
    if (!callback) return;
    // Zero or negative delays count as one: posted in frame 10, the callback is due in frame 11.
    const int64_t due = _host.Time().frameCount + std::max<int32_t>(frames, 1);
    _items.push_back({due, _nextOrder++, std::move(callback)});
}

void SdkCallbackQueue::Pump() {
    const int64_t now = _host.Time().frameCount;
    std::vector<Item> due;
    auto split = std::stable_partition(_items.begin(), _items.end(), [now](const Item& i) { return i.dueFrame > now; });
    // Due items leave _items before the first call, because a callback that posts would grow the
    // vector being walked.
    std::move(split, _items.end(), std::back_inserter(due));
    _items.erase(split, _items.end());
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    // A callback may post more; those wait for a later frame.
    for (Item& item : due) {
        // Caught per item, so one throwing callback does not cost the others their turn.
        try {
            item.callback();
        } catch (...) {
            LogUncaughtException("an outside-service callback");
        }
    }
}

}  // namespace QXGame::Platform
