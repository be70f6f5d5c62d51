#pragma once
// The form child that holds a screen's currency row (see DynamicCurrency.h).
#include <functional>
#include <memory>
#include <vector>

#include "ui/UGuiForm.h"
#include "ui/rewards/DynamicCurrency.h"

namespace QXGame {

class DynamicCurrencyGroupHelper : public Platform::Component, public IUGUIChild {
public:
    void InitCurrencyGroup(std::vector<CurrencyStruct> casualCurrencyStructs, float spaceY = 50.0f,
                           std::function<void()> successAction = {});
    DynamicCurrencyCell* GetDynamicCurrencyCell(QXGame::GameItemType type) const;
    DynamicCurrencyGroup* Group() const { return _dynamicCurrencyGroup.Get(); }

    void OnInit() override {}
    void OnOpen() override { _closed = false; }
    void OnUpdate(float, float) override {}
    void OnSecondUpdate(float) {}
    void OnClose() override;

private:
    void GiveBack();
    Platform::ComponentRef<DynamicCurrencyGroup> _dynamicCurrencyGroup;
    std::shared_ptr<UnitData> _handle;
    // Requests made so far: a row that arrives for an older one is given back.
    int32_t _request = 0;
    bool _closed = false;
};

}  // namespace QXGame
