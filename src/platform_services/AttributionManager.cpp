/*
 * Passes install attribution, events and ad revenue on to the attribution SDK registered in
 * SdkServices. The pointer is fetched anew on each call, and without an SDK every call does
 * nothing. Event properties are first flattened to text pairs, and revenue amounts also get a '.'
 * decimal point.
 */
#include "platform_services/AttributionManager.h"

#include "platform/sdk/SdkServices.h"
#include "platform_services/QXLog.h"
#include "platform_services/QXSettings.h"
#include "platform_services/TestConfig.h"

namespace QXGame {

namespace {
Platform::IAttributionSdk* Sdk() { return Platform::SdkServices::Attribution; }

// Keeps the order of the entries and drops those holding monostate, so a property without a value
// is not sent at all rather than sent as empty text.
std::vector<std::pair<std::string, std::string>> TextMap(const Platform::PropertyMap& properties) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [k, v] : properties.Entries())
        if (!std::holds_alternative<std::monostate>(v)) out.emplace_back(k, Platform::PropertyText(v));
    return out;
}
}  // namespace

std::string AttributionManager::ReplaceFirstStr(std::string text, char from, char to) {
    // Later matches stay: with ',' to '.', "4,99" becomes "4.99" but "1,234,5" becomes "1.234,5".
    if (auto at = text.find(from); at != std::string::npos) text[at] = to;
    return text;
}

void AttributionManager::Init(const QXSettings* settings, const std::string& analyticsUserId,
                              Platform::IAttributionConversionListener* listener) {
    Platform::IAttributionSdk* sdk = Sdk();
    if (!sdk) return;
    // Null settings still start the SDK, with an empty key and app id.
    sdk->Init(settings ? settings->attributionDevKey : std::string(), settings ? settings->attributionAppId : std::string(),
              listener);
    sdk->Start();
    sdk->SetDebug(TestConfig::EnableDebug);
    sdk->StartAdRevenue(TestConfig::EnableDebug);
    sdk->SetCustomerUserId(analyticsUserId);
    // The id goes to the log only through RedactId, while the SDK gets it whole.
    QXLog::Log("QX", "attribution user id " + RedactId(analyticsUserId));
}

void AttributionManager::TrackEvent(const std::string& name, const Platform::PropertyMap& properties) {
    if (Platform::IAttributionSdk* sdk = Sdk()) sdk->SendEvent(name, TextMap(properties));
}

void AttributionManager::TrackRevenueEvent(const std::string& name, const Platform::PropertyMap& properties,
                                           const std::string& currency, float amount) {
    Platform::IAttributionSdk* sdk = Sdk();
    if (!sdk) return;
    auto values = TextMap(properties);
    // Changes the flattened copy; the caller's properties keep their text.
    for (auto& [k, v] : values)
        if (k == "revenue") v = ReplaceFirstStr(v, ',', '.');
    // Appended after the caller's own pairs without looking for the same key, so a property
    // already named "af_currency" would be sent twice.
    values.emplace_back("af_currency", currency);
    values.emplace_back("af_revenue", ReplaceFirstStr(Platform::PropertyText(amount), ',', '.'));
    sdk->SendEvent(name, values);
    QXLog::Log("QX", "attribution revenue event " + name);
}

void AttributionManager::TrackAdRevenuePaid(const std::string& network, double revenue, const std::string& currency,
                                            const std::string& country, const std::string& adUnit,
                                            const std::string& placement) {
    Platform::IAttributionSdk* sdk = Sdk();
    if (!sdk) return;
    Platform::AdRevenueRecord record;
    record.network = network;
    // The SDK itself names the mediation type, so callers need not know it.
    record.mediationNetworkType = sdk->MediationNetworkType();
    record.revenue = revenue;
    record.currency = currency;
    record.parameters = {{"country", country}, {"ad_unit", adUnit}, {"placement", placement}};
    sdk->LogAdRevenue(record);
}

}  // namespace QXGame
