#include "progression/UnifyFunctionManager.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "platform/framework/GameEntry.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/AtlasID.h"
#include "tables/DataRows.h"
#include "tables/LocalizationUtils.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/Toast.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

std::string UnifyFunctionManager::TypeName(UnifyFunctionType function) {
    switch (function) {
        case UnifyFunctionType::None: return "None";
        case UnifyFunctionType::Business: return "Business";
        case UnifyFunctionType::Live: return "Live";
        case UnifyFunctionType::Anchor: return "Anchor";
        case UnifyFunctionType::Home: return "Home";
        case UnifyFunctionType::Shop: return "Shop";
        case UnifyFunctionType::SevenDayOpenServerActivity: return "SevenDayOpenServerActivity";
        case UnifyFunctionType::Invest: return "Invest";
        case UnifyFunctionType::LiveSceneUnlock: return "LiveSceneUnlock";
        case UnifyFunctionType::DrawAnchorCard: return "DrawAnchorCard";
        case UnifyFunctionType::PromotionPack: return "PromotionPack";
        case UnifyFunctionType::DailyMission: return "DailyMission";
        case UnifyFunctionType::ProfitRank: return "ProfitRank";
    }
    return std::to_string(static_cast<std::int32_t>(function));
}

void UnifyFunctionManager::SetFunctionSprite(Platform::Image& image, UnifyFunctionType type) {
    ImageExtension::SetSprite(image, AtlasID::FunctionIcon, "icon_" + TypeName(type));
}

std::string UnifyFunctionManager::GetGetDescription(UnifyFunctionType unifyFunctionType) {
    const DRUnifyFunctionUnlock* row = GameTableRow<DRUnifyFunctionUnlock>(static_cast<int32_t>(unifyFunctionType));
    if (!row || row->FunctionName == "-1" || row->FunctionName == "-1.0" || row->FunctionName.empty()) return {};
    return LocalizationUtils::GetString(row->FunctionName, "");
}

void UnifyFunctionManager::ToastLockTips(UnifyFunctionType type) {
    const UnifyFunctionUnlockProxy* proxy = ProxyManager::UnifyFunctionUnlockProxy();
    const std::string tip = proxy ? proxy->GetLockTips(type) : std::string();
    if (!tip.empty()) GlobalToast::Toast(tip, 0.0f, 600.0f, UnifyToastPrefab::PlainAssetId);
}

void UnifyFunctionManager::SkipFunction(UnifyFunctionType type, std::function<void()> successAction) {
    const UnifyFunctionUnlockProxy* proxy = ProxyManager::UnifyFunctionUnlockProxy();
    const DRUnifyFunctionUnlock* found = proxy ? proxy->GetDrUnifyFunctionUnlock(type) : nullptr;
    if (!found) return;
    if (!UnifyFunctionUnlockProxy::IsUnlock_Static(type)) {
        ToastLockTips(type);
        return;
    }
    const DRUnifyFunctionUnlock row = *found;
    if (type == UnifyFunctionType::DrawAnchorCard) {
        GameStateManager::ChangeGameState(UnifyFunctionType::Anchor, [row, successAction] {
            GameStateManager::ChangeUIInGameState(UIFormType::Undefined, static_cast<UIFormType>(row.UIFormType), {},
                                                  [successAction] {
                                                      if (successAction) successAction();
                                                  });
        });
        return;
    }
    GameStateManager::ChangeGameState(static_cast<UnifyFunctionType>(row.GameState), [row, successAction] {
        if (successAction) successAction();
        if (row.GameState != row.Id && GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, row.UIFormType);
    });
}

}  // namespace QXGame
