#pragma once
// One instance of a service per Host, made on first use and gone with its Host. The tween
// manager and the pointer state are such services: game code reaches them through
// Host::Current() like the rest of the kernel, and a test's fresh Host starts them fresh.
//
// The instance is owned by a phase handler of its Host, so it dies when the Host drops its
// handlers; its destructor therefore must not call back into the Host. T is made with `T(Host&)`
// and may add its own phase handlers (capturing `this`): they die with the same Host.
#include <map>
#include <memory>

#include "platform/kernel/Host.h"

namespace QXGame::Platform {

template <class T>
class HostLocal {
public:
    static T& Of(Host& host) {
        if (T* found = Find(host)) return *found;
        auto holder = std::make_shared<Holder>(host);
        holder->value = std::make_unique<T>(host);
        Registry()[&host] = holder->value.get();
        // Owned by a handler that does nothing: the Host drops it only when it goes.
        host.AddPhaseHandler(FramePhase::Input, [holder] {});
        return *holder->value;
    }
    static T* Find(Host& host) {
        auto& registry = Registry();
        auto found = registry.find(&host);
        return found == registry.end() ? nullptr : found->second;
    }

private:
    struct Holder {
        explicit Holder(Host& h) : host(&h) {}
        ~Holder() {
            value.reset();
            Registry().erase(host);
        }
        Host* host;
        std::unique_ptr<T> value;
    };
    static std::map<Host*, T*>& Registry() {
        static std::map<Host*, T*> registry;
        return registry;
    }
};

}  // namespace QXGame::Platform
