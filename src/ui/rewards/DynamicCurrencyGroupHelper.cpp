/*
 * Requests a currency row from the shared object pool and fits it into this component's node once
 * it is delivered. The row comes through a callback, which checks that the helper still exists, is
 * open and has made no newer request before it attaches and fills the row. Until then, lookups of
 * cells return null.
 */
#include "ui/rewards/DynamicCurrencyGroupHelper.h"

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/tools/TransformExtension.h"
#include "platform/ui/RectTransform.h"

namespace QXGame {

using Platform::GameObject;

// ---- DynamicCurrencyGroupHelper ----

void DynamicCurrencyGroupHelper::InitCurrencyGroup(std::vector<CurrencyStruct> casualCurrencyStructs, float spaceY,
                                                   std::function<void()> successAction) {
    // One row per helper: the previous one goes back before the next is asked for.
    GiveBack();
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (!pools) return;
    // Numbers this request so that the callback can recognise an outdated one: if a second call
    // raises _request to 2, the row for request 1 is sent back on arrival.
    const int32_t request = ++_request;
    Platform::ComponentRef<DynamicCurrencyGroupHelper> self(this);
    auto records = std::make_shared<std::vector<CurrencyStruct>>(std::move(casualCurrencyStructs));
    std::shared_ptr<UnitData> handle;
    handle = pools->SpawnAsync<DynamicCurrencyGroup>(
        DynamicCurrencyGroup::AssetId, [self, request, records, spaceY, successAction, pools](DynamicCurrencyGroup* group) {
            // On a failed spawn nothing is attached and successAction is not called.
            if (!group) return;
            DynamicCurrencyGroupHelper* helper = self.Get();
            // Its form closed (or a newer request came) while the row was on its way.
            if (!helper || helper->_closed || helper->_request != request) {
                pools->DeSpawnAsync(group);
                return;
            }
            GameObject& row = *group->gameObject();
            row.SetParent(helper->gameObject(), false);
            // The transform is reset after parenting, then the anchors stretch the row over the
            // whole helper with no margin.
            TransformExtension::ResetOrigin(&row);
            if (auto* rect = row.GetComponent<Platform::RectTransform>()) {
                rect->anchorMin = {0.0f, 0.0f};
                rect->anchorMax = {1.0f, 1.0f};
                rect->sizeDelta = {0.0f, 0.0f};
                rect->SetAnchoredPosition({0.0f, 0.0f});
            }
            // Set before successAction runs, so that callback can already find cells through
            // GetDynamicCurrencyCell.
            helper->_dynamicCurrencyGroup = group;
            group->Init(*records, spaceY);
            if (successAction) successAction();
        });
    if (_request == request && _dynamicCurrencyGroup.IsAlive()) _handle = handle;
}

DynamicCurrencyCell* DynamicCurrencyGroupHelper::GetDynamicCurrencyCell(QXGame::GameItemType type) const {
    DynamicCurrencyGroup* group = _dynamicCurrencyGroup.Get();
    return group ? group->GetDynamicCurrencyCell(type) : nullptr;
}

void DynamicCurrencyGroupHelper::GiveBack() {
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (pools && _handle) pools->DeSpawnAsync(*_handle);
    _handle.reset();
    _dynamicCurrencyGroup = {};
}

void DynamicCurrencyGroupHelper::OnClose() {
    GiveBack();
    _closed = true;
}

}  // namespace QXGame
