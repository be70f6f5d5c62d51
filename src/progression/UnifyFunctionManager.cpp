/*
 * Gives screens the name, icon and lock tip of a gated function and takes the player to it.
 * Everything is keyed by the function's numeric value, which is also its unlock row's id.
 * SkipFunction checks the lock state first, then changes the game state and does the rest in
 * callbacks once that change completes.
 */
#include "progression/UnifyFunctionManager.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "platform/framework/GameEntry.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/AtlasID.h"
#include "tables/DataRows.h"
#include "tables/ItemSprites.h"
#include "tables/LocalizationUtils.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/Toast.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

std::string UnifyFunctionManager::TypeName(UnifyFunctionType function) {
    // A value without a name falls back to its digits, so 42 would give "42" and log lines still
    // identify it.
    const std::string_view name = ItemSprites::FunctionName(static_cast<std::int32_t>(function));
    return name.empty() ? std::to_string(static_cast<std::int32_t>(function)) : std::string(name);
}

void UnifyFunctionManager::SetFunctionSprite(Platform::Image& image, UnifyFunctionType type) {
    ImageExtension::SetSprite(image, AtlasID::FunctionIcon, ItemSprites::FunctionIcon(static_cast<std::int32_t>(type)));
}

std::string UnifyFunctionManager::GetGetDescription(UnifyFunctionType unifyFunctionType) {
    const DRUnifyFunctionUnlock* row = GameTableRow<DRUnifyFunctionUnlock>(static_cast<int32_t>(unifyFunctionType));
    // The markers are caught before localization, so they are not looked up as text keys.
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
    // A hidden function takes this branch as well, since anything but Unlock counts as locked
    // here.
    if (!UnifyFunctionUnlockProxy::IsUnlock_Static(type)) {
        ToastLockTips(type);
        return;
    }
    // The callbacks run later, so they carry their own copy of the row instead of a pointer into
    // the proxy's map, which InitUnlockDatas clears.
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
    // The GameState column uses the same numbers as UnifyFunctionType. A row with Id 11 and
    // GameState 4 changes to Home and then opens its form; one with Id 5 and GameState 5 is itself
    // the state, so no form follows. successAction runs before the form is requested.
    GameStateManager::ChangeGameState(static_cast<UnifyFunctionType>(row.GameState), [row, successAction] {
        if (successAction) successAction();
        if (row.GameState != row.Id && GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, row.UIFormType);
    });
}

}  // namespace QXGame
