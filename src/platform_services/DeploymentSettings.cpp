#include "platform_services/DeploymentSettings.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/kernel/Log.h"

namespace QXGame {

namespace {
// Null until the first Current or Install. References returned by Current point into this object,
// so they end with the next Install or Reset.
std::unique_ptr<DeploymentSettings> g_current;

// A missing key leaves `into` as it was, without a warning; a value of another type does the same
// but is reported if the caller passed a list.
void ReadText(const nlohmann::json& doc, const char* key, std::string& into, std::vector<std::string>* warnings) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string()) into = it->get<std::string>();
    else if (warnings) warnings->push_back(std::string(key) + " is not text");
}
}  // namespace

DeploymentSettings DeploymentSettings::StandIn() {
    DeploymentSettings s;
    s.adsItems = {{"reward", "standin-rewarded", "", 2}, {"interstitial", "standin-interstitial", "", 1},
                  {"banner", "standin-banner", "", 0}};
    s.mrecAdUnitId = "standin-mrec";
    return s;
}

bool DeploymentSettings::Parse(const std::string& text, DeploymentSettings& out, std::string* error,
                               std::vector<std::string>* warnings) {
    // The false turns exceptions off: malformed text gives a discarded value, which the next check
    // catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    DeploymentSettings s;
    ReadText(doc, "taAppId", s.taAppId, warnings);
    ReadText(doc, "taServerUrl", s.taServerUrl, warnings);
    ReadText(doc, "attributionDevKey", s.attributionDevKey, warnings);
    ReadText(doc, "attributionAppId", s.attributionAppId, warnings);
    ReadText(doc, "adAppIdAndroid", s.adAppIdAndroid, warnings);
    ReadText(doc, "adAppKeyAndroid", s.adAppKeyAndroid, warnings);
    ReadText(doc, "adAppIdOther", s.adAppIdOther, warnings);
    ReadText(doc, "adAppKeyOther", s.adAppKeyOther, warnings);
    ReadText(doc, "mrecAdUnitId", s.mrecAdUnitId, warnings);
    ReadText(doc, "webhookArchive", s.webhookArchive, warnings);
    ReadText(doc, "webhookError", s.webhookError, warnings);
    if (auto it = doc.find("adsItems"); it != doc.end()) {
        if (!it->is_array()) {
            if (warnings) warnings->push_back("adsItems is not a list");
        } else {
            std::size_t index = 0;
            for (const auto& item : *it) {
                DeploymentAdUnit unit;
                const auto type = item.is_object() ? item.find("adsType") : item.end();
                // The order matters: `type` is read only once the item is known to be an object
                // that has the key. The range is checked in 64 bits before narrowing, so
                // 4294967298 is refused instead of turning into 2.
                if (!item.is_object() || type == item.end() || !type->is_number_integer() || type->get<int64_t>() < 0 ||
                    type->get<int64_t>() > 2) {
                    if (warnings) warnings->push_back("adsItems[" + std::to_string(index) + "] skipped");
                } else {
                    unit.adsType = static_cast<std::int32_t>(type->get<int64_t>());
                    ReadText(item, "adKey", unit.adKey, warnings);
                    ReadText(item, "androidAdUnitId", unit.androidAdUnitId, warnings);
                    ReadText(item, "iosAdUnitId", unit.iosAdUnitId, warnings);
                    s.adsItems.push_back(std::move(unit));
                }
                // Counts skipped items too, so the number in a warning is the position in the
                // file's list.
                ++index;
            }
        }
    }
    out = std::move(s);
    return true;
}

const DeploymentSettings& DeploymentSettings::Current() {
    // Once loaded, a changed Path has no effect until Reset.
    if (g_current) return *g_current;
    DeploymentSettings s = StandIn();
    if (!Path.empty()) {
        std::ifstream in(Path);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            std::vector<std::string> warnings;
            if (Parse(text.str(), s, &error, &warnings)) {
                for (const std::string& w : warnings) Platform::EngineLog::Warning("Deployment settings: " + w);
            } else {
                // Only the file's name: its text holds secrets.
                Platform::EngineLog::Error("Deployment settings: " + Path + " is " + error + "; the stand-in values are used");
                s = StandIn();
            }
        }
    }
    g_current = std::make_unique<DeploymentSettings>(std::move(s));
    return *g_current;
}

void DeploymentSettings::Install(DeploymentSettings settings) {
    g_current = std::make_unique<DeploymentSettings>(std::move(settings));
}

void DeploymentSettings::Reset() { g_current.reset(); }

}  // namespace QXGame
