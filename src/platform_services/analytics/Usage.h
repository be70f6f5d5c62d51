#pragma once
// The event sink (Usage) that records named events on event analytics, and the facade (GLog)
// through which the ad manager records its load and show events and its app-analytics events.
#include <optional>
#include <string>

#include "platform_services/analytics/AnalyticsManager.h"

namespace QXGame {

class Usage {
public:
    void record(const std::string& path, const PropertyMap& properties);
    void record(const std::string& path) { record(path, PropertyMap{}); }

    void recordADShouldShow(const std::string& adUnit, const std::string& adType, const std::optional<std::string>& placement);
    void recordADShown(const std::string& adUnit, const std::string& adType, const std::optional<std::string>& placement);
    void recordADClick(const std::string& adUnit, const std::string& adType, const std::optional<std::string>& placement);
    void recordADLoaded(const std::string& adUnit, const std::string& adType);
    void recordADLoadFail(const std::string& adUnit, const std::string& adType);
    // Overloads that add the same keys to a starting map.
    void recordADShouldShow(PropertyMap props, const std::string& adUnit, const std::string& adType,
                            const std::optional<std::string>& placement);

    void send();
    std::string getToken() const { return {}; }
    void saveToken(const std::string&) {}
    void activateToken();

private:
    void Funnel(const char* event, PropertyMap props, const std::string& adUnit, const std::string& adType,
                const std::optional<std::string>& placement);
};

class GLog {
public:
    static void mediation_ad_show(const PropertyMap& props) { Named("mediation_ad_show", props); }
    static void first_load_m_ad_event(const PropertyMap& props) { Named("first_load_m_ad_event", props); }
    static void load_max_ad_event(const PropertyMap& props) { Named("load_max_ad_event", props); }
    // One parameter per entry in order: double and float values as numbers, every other value
    // as its text. An entry without a value sends nothing and logs why.
    static void SendAppAnalyticsEvent(const std::string& name, const PropertyMap* extraInfos);
    static void _Record(const std::string& path, const PropertyMap* paras, bool trackOnlyTA);
    static void Send();

private:
    static void Named(const char* event, const PropertyMap& props);
};

}  // namespace QXGame
