/*
 * Turns an experiment id into a group number. The tool finds the experiment and, unless a group is
 * forced, hands it a random source; the experiment answers from memory, then from the preference
 * store, and draws when neither has a group.
 */
#include "core/framework/ABTestTool.h"

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/kernel/Random.h"

namespace QXGame {

std::int32_t ABTestGroup::GetExperimentGroup(Platform::IRandom* random) {
    if (_group) return *_group;
    Platform::PreferenceStore* prefs = GameEntry::Preferences;
    // HasKey is asked first because a stored group 0 would look the same as GetInt's default of 0.
    if (prefs != nullptr && prefs->HasKey(experimentID)) {
        _group = prefs->GetInt(experimentID, 0);
        return *_group;
    }
    if (random == nullptr) {
        Platform::EngineLog::Error("ABTestTool: no random source to draw '" + experimentID + "'; using group 0");
        return 0;
    }
    // With buckets of 30 and 70 percent, r = 29 takes the first (29 < 30), while r = 30 fails
    // there and takes the second (30 < 100).
    const std::int32_t r = random->Range(0, 100);
    std::int32_t group = 0;
    std::int32_t sum = 0;
    for (const ABTestData& bucket : ABTestDataList) {
        sum += bucket.percent;
        if (r < sum) {
            group = bucket.group;
            break;
        }
    }
    if (prefs != nullptr) {
        prefs->SetInt(experimentID, group);
    } else {
        Platform::EngineLog::Error("ABTestTool: no preference store; the group of '" + experimentID +
                                   "' holds for this run only");
    }
    _group = group;
    return group;
}

ABTestGroup* ABTestTool::GetABTestGroup(std::string_view id) {
    for (ABTestGroup& group : _groups) {
        if (group.experimentID == id) return &group;
    }
    return nullptr;
}

std::int32_t ABTestTool::GetExperimentGroup(std::string_view id) {
    ABTestGroup* group = GetABTestGroup(id);
    if (group == nullptr) {
        Platform::EngineLog::Error("ABTestTool: unknown experiment '" + std::string(id) + "'; using group 0");
        return 0;
    }
    // Answered before the experiment is asked, so forcing a group neither draws nor stores one.
    if (group->ApplyExperimentGroup) return *group->ApplyExperimentGroup;
    Platform::IRandom* random = _random;
    // The host is looked up at each call, so the tool can be constructed before a host exists.
    if (random == nullptr && Platform::Host::Current() != nullptr) random = &Platform::Host::Current()->Random();
    return group->GetExperimentGroup(random);
}

void ABTestTool::ApplyExperimentGroup(std::string_view id, std::int32_t group) {
    if (ABTestGroup* experiment = GetABTestGroup(id)) experiment->ApplyExperimentGroup = group;
}

}  // namespace QXGame
