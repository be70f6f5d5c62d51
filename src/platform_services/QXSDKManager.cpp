/*
 * Runs the SDK layer's start-up steps and owns its event sink. The steps reach the scene through
 * QXBehaviour::Instance, so the behaviour must be registered before InitSDK and InitAnalytics for
 * their parts on it to run.
 */
#include "platform_services/QXSDKManager.h"

#include <memory>

#include "platform_services/ads/QXAdManager.h"
#include "platform_services/analytics/Usage.h"

namespace QXGame {

namespace {
// The layer's base object: the event sink (the A/B object of the SDK is never used here).
std::unique_ptr<Usage> g_usage;
}  // namespace

// The unnamed text parameters are accepted but not used; only the log settings take effect.
void QXSDKManager::PreInitSDK(bool enableLog, WQLogLevel logLevel, const std::string&, const std::string&,
                              const std::string&, const std::string&, const std::string&) {
    QXLog::Initialize(enableLog, logLevel);
    QXLog::Log("QXSDKManager", "pre init SDK..");
}

void QXSDKManager::InitSDK(QXBehaviour::MessageHandler handler) {
    QXLog::Log("QXSDKManager", "init SDK..");
    if (QXBehaviour* b = QXBehaviour::Instance()) b->Init(std::move(handler));
}

void QXSDKManager::InitAnalytics(AnalyticsPropAction propAction) {
    QXLog::Log("QXSDKManager", "Initializing Analytics");
    AnalyticsManager::Initialize(true, std::move(propAction));
    // Attribution comes second because it is given the distinct id that analytics supplies.
    if (QXBehaviour* b = QXBehaviour::Instance()) b->InitAttribution();
}

Usage& QXSDKManager::GetUsage() {
    // ResetRunState frees this object and the next call makes another, so a returned reference
    // must not be kept across a reset.
    if (!g_usage) g_usage = std::make_unique<Usage>();
    return *g_usage;
}

QXAdManager* QXSDKManager::Ads() { return QXAdManager::Instance(); }

void QXSDKManager::ResetRunState() {
    g_usage.reset();
    _root = {};
}

}  // namespace QXGame
