#pragma once
// Small pieces the business screens share: showing a part, the click sounds, the bound buttons
// and texts their layouts are made of, and the opening of a dialog about one building.
#include <cstdint>
#include <string>
#include <string_view>

#include "business/BusinessType.h"
#include "core/audio/SoundExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/ScaleDialog.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIFormType.h"

namespace QXGame::BusinessUI {

inline void SetShown(const Platform::GameObjectRef& node, bool shown) {
    if (Platform::GameObject* o = node.Get()) o->SetActive(shown);
}
inline void SetShown(Platform::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}

inline void PlaySound(std::int32_t soundId) {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, soundId);
}

// A button with its picture at `path` under the form's root, bound under `tag`.
inline Platform::Button& BoundButton(Platform::GameObject& root, std::string_view path, std::string tag) {
    Platform::UIBuild::Widget<Platform::Image>(root, path);
    auto& button = Platform::UIBuild::Widget<Platform::Button>(root, path);
    Platform::UIBuild::Bind(root, std::move(tag), button);
    return button;
}

inline Platform::Text* TextAt(Platform::GameObject& parent, std::string_view path) {
    return &Platform::UIBuild::Widget<Platform::Text>(parent, path);
}

// The frame of a business dialog: its canvas, the background and close buttons (bound
// "Background" and "Close") and the panel that pops; returns the panel.
inline Platform::GameObject& BuildDialogFrame(Platform::GameObject& root, ScaleDialog& form) {
    root.AddComponent<Platform::Canvas>();
    return ScaleDialog::BuildFrame(root, form);
}

// Opens a dialog about one building: its type in the bag under "BuildingTypeTag".
inline void OpenForBuilding(UIFormType form, BuildingType buildingType) {
    if (!GameEntry::UI) return;
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue("BuildingTypeTag", buildingType);
    UIComponentExtend::OpenUIForm(*GameEntry::UI, form, bag);
}

}  // namespace QXGame::BusinessUI
