#pragma once
// Facts about the device, injected by whoever makes the Host (a test, the app's options), and
// the few settings the game changes on it. Nothing here reads the real machine.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

struct DeviceInfo {
    // ---- injected facts ----
    int32_t graphicsMemoryMB = 2048;
    // The display's native size in pixels and its density (0 or less: the device did not say).
    int32_t screenWidth = 1080;
    int32_t screenHeight = 2340;
    float dpi = 420.0f;
    // The engine's language name ("English", "ChineseSimplified", "French", ...).
    std::string systemLanguage = "English";
    std::string applicationVersion = "1.0.0";
    std::string platformName = "Android";
    std::string deviceModel = "Headless";
    std::string deviceId = "headless-device";
    // The device class as the engine names it: "Unknown", "Handheld", "Console" or "Desktop".
    std::string deviceType = "Handheld";
    std::string operatingSystem = "Android OS 14 / API-34";
    int32_t systemMemoryMB = 4096;
    std::string applicationIdentifier = "com.qxgame.agency";
    std::string productName = "Agency";
    std::string companyName = "QXGame";
    int32_t processorCount = 8;
    int32_t processorFrequencyMHz = 2400;

    // ---- settable by the game ----
    int32_t targetFrameRate = 30;
    int32_t qualityLevel = 0;
    // The rendering resolution; the native size until SetResolution.
    int32_t resolutionWidth = 1080;
    int32_t resolutionHeight = 2340;
    bool fullScreen = true;
    // The part of the screen clear of notches and system bars, in pixels from the bottom-left;
    // a zero size means the whole screen.
    Rect safeArea;
    Rect SafeArea() const {
        if (safeArea.width > 0.0f && safeArea.height > 0.0f) return safeArea;
        return {0.0f, 0.0f, static_cast<float>(resolutionWidth), static_cast<float>(resolutionHeight)};
    }

    void SetResolution(int32_t width, int32_t height, bool isFullScreen) {
        resolutionWidth = width;
        resolutionHeight = height;
        fullScreen = isFullScreen;
    }
    // Makes the resolution the native size (the Host does this for the facts it is given).
    void ResetResolution() { SetResolution(screenWidth, screenHeight, fullScreen); }

    // ---- device actions, recorded (there is no device to act on) ----
    struct Vibration {
        int64_t milliseconds = 0;
        int32_t amplitude = 0;
    };
    std::vector<Vibration> vibrations;
    std::vector<std::string> openedUrls;
    void Vibrate(int64_t milliseconds, int32_t amplitude) { vibrations.push_back({milliseconds, amplitude}); }
    void OpenURL(std::string url) { openedUrls.push_back(std::move(url)); }
};

}  // namespace QXGame::Platform
