#pragma once
// A/B experiment groups: each experiment's group is drawn once per device from its buckets and
// remembered in the preference store under the experiment id, until the store is cleared.
//
// Drawing: r is drawn from 0 to 99; the buckets are walked in list order adding up their
// percents, and the first bucket whose running sum is above r gives the group. When none is
// (percents adding up to r or less), the group is 0. A group forced with ApplyExperimentGroup
// wins for this run only and is never stored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::Platform {
class IRandom;
}

namespace QXGame {

struct ABTestData {
    std::int32_t group = 0;
    std::int32_t percent = 0;  // its share of 100
    std::string description;
};

class ABTestGroup {
public:
    std::string experimentID;  // also the preference key of the drawn group
    std::vector<ABTestData> ABTestDataList;
    std::string content;  // a description
    std::optional<std::int32_t> ApplyExperimentGroup;  // forced group; not stored

    // The group of this device: remembered for the run, else the stored one, else drawn from
    // `random` and stored (the store is not flushed here). Without a random source a draw
    // cannot happen: group 0 is returned, logged, and neither stored nor remembered.
    std::int32_t GetExperimentGroup(Platform::IRandom* random);

private:
    std::optional<std::int32_t> _group;
};

class ABTestTool {
public:
    // Draws with the host's random source.
    ABTestTool() = default;
    // Draws with `random`, which must outlive the tool.
    explicit ABTestTool(Platform::IRandom& random) : _random(&random) {}

    void InitABTestGroup(std::vector<ABTestGroup> list) { _groups = std::move(list); }
    // The forced group when one is set, else the experiment's group. An id that is not
    // registered is a caller error: it is logged and gives group 0, the control group.
    std::int32_t GetExperimentGroup(std::string_view id);
    // Forces the group of a registered experiment for this run; an unknown id does nothing.
    void ApplyExperimentGroup(std::string_view id, std::int32_t group);
    // The first experiment of that id, or nullptr.
    ABTestGroup* GetABTestGroup(std::string_view id);

private:
    Platform::IRandom* _random = nullptr;
    std::vector<ABTestGroup> _groups;
};

}  // namespace QXGame
