#pragma once
// Every form class of the game registers its template here, once at start. A feature that adds
// a form adds its registration call to RegisterGameFormTemplates (FormCatalog.cpp).
//
// Forms whose class is not built yet can still be opened: once the asset-id table is loaded,
// FormTemplates::RegisterMissingPlaceholders() gives each of them a stand-in with a close button.
namespace QXGame {

void RegisterGameFormTemplates();

}  // namespace QXGame
