#pragma once
// What the daily and the seven-day families do alike with their records and their points-track
// nodes (both keep a plain list of each).
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "progression/UnifyMissionData.h"
#include "ui/GameItemManager.h"

namespace QXGame::MissionFamily {

// One report to every record in list order; true when afterwards some record waits to be
// claimed.
template <class Mission>
bool Report(std::vector<Mission>& missions, UnifyMissionType type, std::int32_t num,
            const std::vector<std::int32_t>* datas) {
    bool claimable = false;
    for (Mission& mission : missions)
        if (mission.DoMissionAndCheckClaimable(type, num, datas)) claimable = true;
    return claimable;
}

template <class Mission>
bool AnyClaimable(std::vector<Mission>& missions) {
    return std::any_of(missions.begin(), missions.end(), [](Mission& m) { return m.CanClaim(); });
}

// Claimable first, then unfinished, claimed last; equal states keep their order.
template <class Mission>
void SortByState(std::vector<Mission>& missions) {
    std::vector<std::pair<MissionState, Mission>> keyed;
    keyed.reserve(missions.size());
    for (Mission& m : missions) keyed.emplace_back(m.CurrentMissionState(), m);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < missions.size(); ++i) missions[i] = keyed[i].second;
}

// A node is reached when the family's points are at least its row's Point (never without a row).
template <class Row>
bool NodeReached(GameItemType points, const Row* row) {
    return row != nullptr && GameItemManager::GetItemCount(points) >= row->Point;
}

// The node with that id, appended (and saved through `save`) when first asked for.
template <class NodeT>
NodeT& Node(std::deque<NodeT>& nodes, std::int32_t id, const std::function<void()>& save) {
    for (NodeT& node : nodes)
        if (node.Id == id) return node;
    NodeT& added = nodes.emplace_back();
    added.Id = id;
    if (save) save();
    return added;
}

template <class NodeT>
bool AnyNodeClaimable(const std::deque<NodeT>& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](const NodeT& n) { return n.CanClaim(); });
}

}  // namespace QXGame::MissionFamily
