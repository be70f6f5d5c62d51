/*
 * Swaps materials and text colours to grey a node and puts them back later. Awake records the text
 * colours first, and Start then applies the initial state through SetGray, which does not compare
 * it with the old one as SetIsGray does. Every SetGray call first makes sure that the shared
 * materials exist and that a woken component is counted once as their user.
 */
#include "ui/widgets/UIGray.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"

namespace QXGame {

using Platform::Color;
using Platform::Image;
using Platform::Material;
using Platform::Text;

void UIGray::Awake() {
    _awake = true;
    for (Text* text : gameObject()->GetComponentsInChildren<Text>(true)) originColor[text->Serial()] = text->GetColor();
}

void UIGray::HoldSharedMaterials() {
    // Only a component that has woken is told of its destruction, so only it is counted; one
    // used before that still gets the materials (the images keep what they were given).
    if (!_holdsShared && _awake) {
        _holdsShared = true;
        ++s_users;
    }
    if (!s_grayMaterial) {
        s_grayMaterial = std::make_shared<const Material>(Material{std::string(GrayShader), {}, {}});
        s_grayFontMaterial = std::make_shared<const Material>(
            Material{"TextMeshPro/Distance Field", {}, {{"asset", std::string(GrayFontMaterialPath)}}});
    }
}

void UIGray::OnDestroy() {
    // The flag keeps the count balanced: a component that never counted itself must not take
    // another's hold away.
    if (!_holdsShared) return;
    _holdsShared = false;
    if (--s_users == 0) {
        s_grayMaterial.reset();
        s_grayFontMaterial.reset();
    }
}

void UIGray::SetIsGray(bool gray) {
    if (gray == isGray) return;
    isGray = gray;
    SetGray(gray);
}

void UIGray::SetGray(bool gray) {
    HoldSharedMaterials();
    Platform::GameObject* node = gameObject();
    if (!GrayChild) {
        // Ungreying sets a null material, not one remembered from before the greying.
        if (Image* image = node->GetComponent<Image>()) image->SetMaterial(gray ? s_grayMaterial : nullptr);
        return;
    }
    for (Image* image : node->GetComponentsInChildren<Image>(true)) image->SetMaterial(gray ? s_grayMaterial : nullptr);
    const std::vector<Text*> texts = node->GetComponentsInChildren<Text>(true);
    if (gray) {
        _originFontMaterials.clear();
        for (Text* text : texts) {
            _originFontMaterials.push_back(text->GetMaterial());
            const Color c = text->GetColor();
            // Weighted brightness: pure red (1, 0, 0) becomes 0.299 in all three channels, pure
            // green 0.587. Alpha is kept.
            const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
            text->SetColor({l, l, l, c.a});
            text->SetMaterial(s_grayFontMaterial);
        }
        return;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        Text* text = texts[i];
        // Colours are found by serial, so a text added after Awake has no entry and keeps its
        // current colour. Font materials are matched by position, which relies on the subtree
        // listing its texts in the same order as when it was greyed.
        if (auto at = originColor.find(text->Serial()); at != originColor.end()) text->SetColor(at->second);
        if (i < _originFontMaterials.size()) text->SetMaterial(_originFontMaterials[i]);
    }
}

}  // namespace QXGame
