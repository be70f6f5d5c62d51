#pragma once
// Install attribution: its start-up and the events and ad revenue it is told about.
#include <string>

#include "core/framework/Singleton.h"
#include "platform/sdk/PropertyMap.h"
#include "platform/sdk/RecordingSdks.h"

namespace QXGame {

class QXSettings;

class AttributionManager : public Singleton<AttributionManager> {
    friend class Singleton<AttributionManager>;

public:
    void Init(const QXSettings* settings, const std::string& analyticsUserId, Platform::IAttributionConversionListener* listener);
    // Every property with a value becomes its default text.
    void TrackEvent(const std::string& name, const Platform::PropertyMap& properties);
    // As TrackEvent with "revenue" written with a '.' decimal point, then "af_currency" and
    // "af_revenue" (the amount's text, '.' decimal point).
    void TrackRevenueEvent(const std::string& name, const Platform::PropertyMap& properties, const std::string& currency,
                           float amount);
    void TrackAdRevenuePaid(const std::string& network, double revenue, const std::string& currency,
                            const std::string& country, const std::string& adUnit, const std::string& placement);
    // The text with only its first `from` replaced by `to`.
    static std::string ReplaceFirstStr(std::string text, char from, char to);

private:
    AttributionManager() = default;
};

}  // namespace QXGame
