/*
 * Queues injected pause, resume and quit events and plays them back later, in order, as state
 * changes with callbacks. The inject methods only append; the paused, quit and background-time
 * state changes in Deliver alone, which checks each event against the current state before telling
 * anyone. An accepted event updates the state first, then reaches the listeners, then the
 * component callbacks. A throwing listener is logged and the next one still runs.
 */
#include "platform/kernel/Lifecycle.h"

#include <algorithm>
#include <utility>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

void Lifecycle::InjectPause(double backgroundSeconds) {
    // A negative or NaN duration fails the comparison and is stored as 0, so a resume cannot move
    // time backwards.
    _queue.push_back({Kind::Pause, backgroundSeconds > 0.0 ? backgroundSeconds : 0.0});
}
void Lifecycle::InjectResume() { _queue.push_back({Kind::Resume, 0.0}); }
void Lifecycle::InjectQuit() { _queue.push_back({Kind::Quit, 0.0}); }

bool Lifecycle::QuitPending() const {
    return _quit || std::any_of(_queue.begin(), _queue.end(), [](const Event& e) { return e.kind == Kind::Quit; });
}

int Lifecycle::AddPauseListener(std::function<void(bool paused)> listener) {
    const int id = _nextId++;
    _listeners.push_back({id, std::move(listener), {}});
    return id;
}

int Lifecycle::AddQuitListener(std::function<void()> listener) {
    const int id = _nextId++;
    _listeners.push_back({id, {}, std::move(listener)});
    return id;
}

void Lifecycle::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Lifecycle::Deliver(const Delivery& delivery) {
    // The whole batch is taken first, so an event injected by a callback lands in the emptied
    // _queue and waits for the next Deliver call.
    auto queue = std::move(_queue);
    _queue.clear();
    for (const Event& ev : queue) {
        // A copy: listeners may add or remove listeners while they are told.
        const auto listeners = _listeners;
        switch (ev.kind) {
            case Kind::Pause:
                // An ignored pause loses its duration too: pauses of 30 and 10 seconds followed by
                // one resume count 30 seconds away.
                if (_paused) {
                    EngineLog::Warning("Lifecycle: pause while already paused ignored");
                    continue;
                }
                _paused = true;
                _pendingBackground = ev.seconds;
                for (const auto& l : listeners)
                    if (l.onPause) try {
                            l.onPause(true);
                        } catch (...) {
                            LogUncaughtException("pause listener");
                        }
                if (delivery.toComponents) delivery.toComponents(true);
                break;
            case Kind::Resume: {
                if (!_paused) {
                    EngineLog::Warning("Lifecycle: resume while not paused ignored");
                    continue;
                }
                _paused = false;
                // Totals and clocks move before the listeners run, so a resume callback already
                // reads the new values. Absences of 30 and then 12 seconds leave a total of 42 and
                // a last of 12.
                const double away = std::exchange(_pendingBackground, 0.0);
                _totalBackground += away;
                _lastBackground = away;
                if (away > 0.0 && delivery.addBackgroundTime) delivery.addBackgroundTime(away);
                for (const auto& l : listeners)
                    if (l.onPause) try {
                            l.onPause(false);
                        } catch (...) {
                            LogUncaughtException("pause listener");
                        }
                if (delivery.toComponents) delivery.toComponents(false);
                break;
            }
            case Kind::Quit:
                // _quit is never cleared, so quit is announced once at most; repeats are dropped
                // without a warning.
                if (_quit) continue;
                _quit = true;
                for (const auto& l : listeners)
                    if (l.onQuit) try {
                            l.onQuit();
                        } catch (...) {
                            LogUncaughtException("quit listener");
                        }
                if (delivery.quitToComponents) delivery.quitToComponents();
                break;
        }
    }
}

}  // namespace QXGame::Platform
