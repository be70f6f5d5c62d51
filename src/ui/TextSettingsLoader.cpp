#include "ui/TextSettingsLoader.h"

#include "core/tools/YieldHelper.h"
#include "platform/kernel/Host.h"

namespace QXGame {

void TextSettingsLoader::LoadSetting(std::function<void()> onCompleteAction,
                                     std::function<void(const std::string& error)> onFailure) {
    if (!Platform::Host::Current()) {
        if (onFailure) onFailure("no host to load on");
        return;
    }
    YieldHelper::CallAfterOneFrame([done = std::move(onCompleteAction)] {
        SetSetting(TextSettings{});
        if (done) done();
    });
}

void TextSettingsLoader::SetSetting(const TextSettings& settings) {
    _current = settings;
    _installed = true;
}

void TextSettingsLoader::ResetRunState() {
    _current = TextSettings{};
    _installed = false;
}

}  // namespace QXGame
