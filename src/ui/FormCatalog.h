#pragma once
// Every form class of the game registers its template here, once at start. A feature that adds
// a form adds its registration call to RegisterGameFormTemplates (FormCatalog.cpp).
//
// Forms whose class is not built yet can still be opened: once the asset-id table is loaded,
// FormTemplates::RegisterMissingPlaceholders() gives each of them a stand-in with a close button.
#include <cstdint>
#include <vector>

namespace QXGame {

void RegisterGameFormTemplates();

// The same for the pooled interface elements and effects the UI kit makes by asset id.
struct PoolTemplate {
    int32_t assetId;
    const char* assetPath;
};
void RegisterGamePoolTemplates();
// Every pooled template RegisterGamePoolTemplates registers (a test spawns each one).
const std::vector<PoolTemplate>& GamePoolTemplates();

}  // namespace QXGame
