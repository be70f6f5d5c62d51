#pragma once
// Registration of the forms that frame the game (splash, launch page, video, loading overlay,
// exit dialog), and stand-ins for what the game states open before their features exist.
//
// RegisterGameStatePlaceholders gives each state form without a template (business map, live,
// anchors, home, shop, investments, plot) a placeholder through the form registry, and the
// business scene an empty stand-in scene, so every state can be entered. Real templates
// registered later replace them. It needs the asset-id table for the forms' paths.
namespace QXGame {

void RegisterLaunchFormTemplates();
// The number of placeholders registered (forms and the scene).
int RegisterGameStatePlaceholders();

}  // namespace QXGame
