/*
 * Sends named events to the event-analytics service, and some of them to attribution and app
 * analytics as well. Usage talks to the service directly, so these events don't pass through
 * AnalyticsManager and its custom-event subscribers. GLog sits on top of Usage: its _Record goes
 * there first, then hands the same name and properties to the other two services.
 */
#include "platform_services/analytics/Usage.h"

#include "platform/sdk/SdkServices.h"
#include "platform_services/AttributionManager.h"
#include "platform_services/QXBehaviour.h"
#include "platform_services/QXLog.h"
#include "platform_services/QXSDKManager.h"

namespace QXGame {

// With no service the event is dropped, not kept for later.
void Usage::record(const std::string& path, const PropertyMap& properties) {
    if (Platform::IEventAnalyticsSdk* sdk = Platform::SdkServices::EventAnalytics) sdk->Track(path, properties.ToJson());
}

void Usage::Funnel(const char* event, PropertyMap props, const std::string& adUnit, const std::string& adType,
                   const std::optional<std::string>& placement) {
    props.Set("ad_unit", adUnit);
    props.Set("ad_type", adType);
    // No placement leaves the key out, while an empty text is still set as a value, so the two
    // cases stay apart.
    if (placement) props.Set("placement", *placement);
    record(event, props);
}

void Usage::recordADShouldShow(const std::string& adUnit, const std::string& adType, const std::optional<std::string>& placement) {
    Funnel("qx_ad_should_show", {}, adUnit, adType, placement);
}
void Usage::recordADShouldShow(PropertyMap props, const std::string& adUnit, const std::string& adType,
                               const std::optional<std::string>& placement) {
    Funnel("qx_ad_should_show", std::move(props), adUnit, adType, placement);
}
void Usage::recordADShown(const std::string& adUnit, const std::string& adType, const std::optional<std::string>& placement) {
    Funnel("qx_ad_show", {}, adUnit, adType, placement);
}
void Usage::recordADClick(const std::string& adUnit, const std::string& adType, const std::optional<std::string>& placement) {
    Funnel("qx_ad_click", {}, adUnit, adType, placement);
}
void Usage::recordADLoaded(const std::string& adUnit, const std::string& adType) {
    Funnel("qx_ad_loaded", {}, adUnit, adType, std::nullopt);
}
void Usage::recordADLoadFail(const std::string& adUnit, const std::string& adType) {
    Funnel("qx_ad_loadFailed", {}, adUnit, adType, std::nullopt);
}

void Usage::send() {
    if (Platform::IEventAnalyticsSdk* sdk = Platform::SdkServices::EventAnalytics) sdk->Flush();
}

void Usage::activateToken() { QXLog::Log("TA", "============ activateToken"); }

void GLog::Named(const char* event, const PropertyMap& props) {
    QXLog::Log("TA", std::string("==> zuvi Glog ") + event);
    QXSDKManager::GetUsage().record(event, props);
}

void GLog::SendAppAnalyticsEvent(const std::string& name, const PropertyMap* extraInfos) {
    Platform::IAppAnalyticsSdk* sdk = Platform::SdkServices::AppAnalytics;
    std::vector<std::pair<std::string, Platform::AppAnalyticsValue>> parameters;
    if (extraInfos) {
        for (const auto& [key, value] : extraInfos->Entries()) {
            // One entry without a value stops the whole event, not just that entry. This runs
            // before the service is checked, so the key is logged even when there is no service.
            if (std::holds_alternative<std::monostate>(value)) {
                QXLog::LogE("TA", "app-analytics event " + name + " not sent: " + key + " has no value");
                return;
            }
            // A float is widened to double, so 0.5f goes out as the number 0.5; whatever is
            // neither float nor double goes out as text.
            if (const double* d = std::get_if<double>(&value)) parameters.emplace_back(key, *d);
            else if (const float* f = std::get_if<float>(&value)) parameters.emplace_back(key, static_cast<double>(*f));
            else parameters.emplace_back(key, Platform::PropertyText(value));
        }
    }
    if (!sdk) {
        QXLog::LogE("TA", "app-analytics event " + name + " not sent: no app-analytics service");
        return;
    }
    sdk->LogEvent(name, parameters);
}

void GLog::_Record(const std::string& path, const PropertyMap* paras, bool trackOnlyTA) {
    // A named local, so that props can refer to it until the end of the call; a null paras then
    // counts as no properties.
    const PropertyMap empty;
    const PropertyMap& props = paras ? *paras : empty;
    QXSDKManager::GetUsage().record(path, props);
    if (trackOnlyTA) return;
    AttributionManager::Instance().TrackEvent(path, props);
    // Nothing is queued here: an event recorded before the app services are ready goes to the
    // other two services only.
    if (QXBehaviour::IsAppServicesReady) SendAppAnalyticsEvent(path, &props);
}

void GLog::Send() { QXSDKManager::GetUsage().send(); }

}  // namespace QXGame
