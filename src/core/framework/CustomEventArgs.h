#pragma once
// Base of every event-bus payload. The raiser makes a fresh payload for each raise and keeps it
// for the length of the call; listeners read it and never keep it.
namespace QXGame {

class CustomEventArgs {
public:
    virtual ~CustomEventArgs() = default;

    // The payload as the kind a listener expects, or nullptr when it is another kind.
    template <typename T>
    const T* As() const {
        return dynamic_cast<const T*>(this);
    }
};

}  // namespace QXGame
