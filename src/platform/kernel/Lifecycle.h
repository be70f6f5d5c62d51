#pragma once
// The app's life cycle, injected: pause (going to the background), resume and quit. Events
// are queued and delivered in the next Input phase, in the order injected: first to the
// listeners (registration order), then to the components of the scene (OnApplicationPause /
// OnApplicationQuit, creation order, active and enabled ones).
//
// A pause carries the time the app will spend in the background. When the resume is
// delivered, real time (GameTime::realtimeSinceStartup) and the wall clock have moved on by
// it; frame times (deltaTime, unscaledDeltaTime, time, unscaledTime) have not.
#include <cstdint>
#include <functional>
#include <vector>

namespace QXGame::Platform {

class Lifecycle {
public:
    void InjectPause(double backgroundSeconds);
    void InjectResume();
    void InjectQuit();

    int AddPauseListener(std::function<void(bool paused)> listener);
    int AddQuitListener(std::function<void()> listener);
    void RemoveListener(int id);

    bool IsPaused() const { return _paused; }
    bool QuitRequested() const { return _quit; }
    // A quit was injected: delivered already, or waiting for the next Input phase.
    bool QuitPending() const;
    // Seconds spent in the background so far, and by the last resume.
    double TotalBackgroundSeconds() const { return _totalBackground; }
    double LastBackgroundSeconds() const { return _lastBackground; }

    // ---- driven by the Host ----
    struct Delivery {
        // Moves real time and the wall clock on by the background time of a resume.
        std::function<void(double seconds)> addBackgroundTime;
        std::function<void(bool paused)> toComponents;
        std::function<void()> quitToComponents;
    };
    // Input phase: delivers the queued events.
    void Deliver(const Delivery& delivery);
    bool HasQueued() const { return !_queue.empty(); }

private:
    enum class Kind { Pause, Resume, Quit };
    struct Event {
        Kind kind;
        double seconds;
    };
    struct Listener {
        int id;
        std::function<void(bool)> onPause;
        std::function<void()> onQuit;
    };
    std::vector<Event> _queue;
    std::vector<Listener> _listeners;
    int _nextId = 1;
    bool _paused = false;
    bool _quit = false;
    double _pendingBackground = 0.0;
    double _totalBackground = 0.0;
    double _lastBackground = 0.0;
};

}  // namespace QXGame::Platform
