#pragma once
// The item store's data proxy (save key "GameItemProxy_Key", the first proxy the boot creates).
// Features go through GameItemManager; the proxy only owns the counters.
#include <string>

#include "core/data/BaseProxy.h"
#include "ui/GameItemModel.h"

namespace QXGame {

class GameItemProxy : public BaseProxy<GameItemModel> {
public:
    explicit GameItemProxy(std::string key) : BaseProxy(std::move(key)) {}

    // The counter of a kind; a missing one is appended at 0 and a save is requested.
    SingleItemData& GetSingleItemData(GameItemType gameItemType);
    // The counter of a kind, or nullptr, without making one.
    const SingleItemData* FindSingleItemData(GameItemType gameItemType) const;
};

}  // namespace QXGame
