#include "progression/UnifyFunctionManager.h"

#include "core/data/DataTableAccess.h"
#include "tables/DataRows.h"
#include "tables/LocalizationUtils.h"

namespace QXGame {

std::string UnifyFunctionManager::GetGetDescription(UnifyFunctionType unifyFunctionType) {
    const DRUnifyFunctionUnlock* row = GameTableRow<DRUnifyFunctionUnlock>(static_cast<int32_t>(unifyFunctionType));
    if (!row || row->FunctionName == "-1" || row->FunctionName == "-1.0" || row->FunctionName.empty()) return {};
    return LocalizationUtils::GetString(row->FunctionName, "");
}

}  // namespace QXGame
