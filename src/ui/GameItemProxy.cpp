/*
 * Finds counters by walking the saved list and changes them with saturating 64-bit arithmetic.
 * Change sends a signed amount to Add or Reduce, and only Reduce runs the before-reduce listeners.
 * Each change ends in SingleItemData::Save, which finds the proxy through ProxyManager, so a
 * counter needs no pointer to its owner.
 */
#include "ui/GameItemProxy.h"

#include "business/BusinessFormula.h"
#include "core/data/ProxyManager.h"
#include "platform/kernel/Log.h"

namespace QXGame {

namespace {
void LogHeld(GameItemType type, const char* what, std::int64_t held) {
    Platform::EngineLog::Warning("GameItem: " + GameItemTypeName(type) + " " + what + " would overflow; held at " +
                                 std::to_string(held));
}
}  // namespace

// ---- SingleItemData ----

void SingleItemData::Change(std::int64_t tempCount) {
    if (tempCount <= 0) {
        bool held = false;
        // The lowest int64 has no positive counterpart, so its negation is held at the highest
        // value; -5 simply becomes a reduction of 5.
        const std::int64_t amount = Economy::SaturatingNeg(tempCount, &held);
        if (held) LogHeld(gameItemType, "reduction", amount);
        Reduce(amount);
        return;
    }
    Add(tempCount);
}

void SingleItemData::Add(std::int64_t tempCount) {
    bool held = false;
    count = Economy::SaturatingAdd(count, tempCount, &held);
    if (held) LogHeld(gameItemType, "amount", count);
    Save();
}

void SingleItemData::Reduce(std::int64_t tempCount) {
    // Runs before count is read, so a listener's own change to it is kept: if it lowers 10 to 8,
    // Reduce(3) leaves 5.
    if (BeforeReduceEvent.HasListeners()) BeforeReduceEvent.Invoke();
    bool held = false;
    count = Economy::SaturatingAdd(count, Economy::SaturatingNeg(tempCount, &held), &held);
    if (held) LogHeld(gameItemType, "amount", count);
    Save();
}

void SingleItemData::Clear() {
    count = 0;
    Save();
}

void SingleItemData::Save() {
    // Without a proxy the new amount stays in memory and no save is requested.
    GameItemProxy* proxy = ProxyManager::GameItemProxy();
    // A pending save writes the model as it is when it fires, so one is enough.
    if (proxy && !proxy->HasPendingSave()) proxy->Save();
}

// ---- GameItemProxy ----

SingleItemData& GameItemProxy::GetSingleItemData(GameItemType gameItemType) {
    for (SingleItemData& item : Data.singleItemDataList)
        if (item.gameItemType == gameItemType) return item;
    SingleItemData& item = Data.singleItemDataList.emplace_back();
    item.gameItemType = gameItemType;
    Save();
    return item;
}

const SingleItemData* GameItemProxy::FindSingleItemData(GameItemType gameItemType) const {
    for (const SingleItemData& item : Data.singleItemDataList)
        if (item.gameItemType == gameItemType) return &item;
    return nullptr;
}

}  // namespace QXGame
