#pragma once
// The rewarded-ad records' data proxy (save key "ADProxy_Key", created thirteenth): views per ad
// offer today, capped by the offer's daily limit; counts start again each new day.
#include <cstdint>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/BaseProxy.h"
#include "tables/DataRows.h"

namespace QXGame {

struct ADGameData {
    std::int32_t adID = 0;
    // Views granted today.
    std::int32_t showTimes = 0;

    const DRItemAD* GetDRItemAD() const;
    // Below the offer's daily limit (false without its row).
    bool CanShow() const;
    std::int32_t GetUpLimitShowTimes() const;
    std::string GetPlacementID() const;
    std::vector<GameItemData> GetGameItemDatas() const;
    // showTimes + 1, then a save request.
    void AddShowTimes();
    // Grants every reward of the offer through the item store.
    void GetRewards() const;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(ADGameData, adID), JSON_FIELD(ADGameData, showTimes));
    }
};

struct ADModel : BaseModel {
    // A deque: records are handed out by address and must stay put when more are appended.
    std::deque<ADGameData> adGameDataList;

    static auto JsonFields() { return std::make_tuple(JSON_FIELD(ADModel, adGameDataList)); }
};

class ADProxy : public BaseProxy<ADModel> {
public:
    explicit ADProxy(std::string key) : BaseProxy(std::move(key)) {}

    // Every offer's views start again from 0.
    void ClearDataInNewDay() override;

    // The record of that ad row; a missing one is appended and saved.
    ADGameData& GetADGameData(std::int32_t adID);
};

}  // namespace QXGame
