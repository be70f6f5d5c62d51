#pragma once
// Greys out an image, or with GrayChild a whole subtree: its images take the shared grey
// material, its texts their luminance and the shared grey font material. Ungreying gives the
// texts back the colours they had when the component was created, even if a screen changed them
// in between, and their font materials.
//
// The two shared materials exist once for the whole app while any grey-out uses them: each
// component holds them from its first greying until it is destroyed, and the last one to go
// lets them go (a later use makes them again).
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/Material.h"

namespace QXGame {

class UIGray : public Platform::Component {
public:
    static constexpr std::string_view GrayShader = "UI/Gray";
    // The outline material of the bold UI font, greyed.
    static constexpr std::string_view GrayFontMaterialPath = "Assets/GameAsset/Fonts/UIBoldOutline_Gray.mat";

    // The initial state (from the layout); applied when the component starts.
    bool isGray = false;
    bool GrayChild = false;

    bool IsGray() const { return isGray; }
    // A different value is stored and applied; the same value does nothing.
    void SetIsGray(bool gray);
    void SetGray(bool gray);

    // Grey-outs holding the shared materials, and the materials (none while nobody holds them).
    static int SharedMaterialUsers() { return s_users; }
    static const std::shared_ptr<const Platform::Material>& SharedGrayMaterial() { return s_grayMaterial; }
    static const std::shared_ptr<const Platform::Material>& SharedGrayFontMaterial() { return s_grayFontMaterial; }

protected:
    void Awake() override;
    void Start() override { SetGray(isGray); }
    void OnDestroy() override;

private:
    void HoldSharedMaterials();

    // Text colours at creation, by the text component's serial.
    std::map<uint64_t, Platform::Color> originColor;
    std::vector<std::shared_ptr<const Platform::Material>> _originFontMaterials;
    bool _holdsShared = false;
    bool _awake = false;

    static inline int s_users = 0;
    static inline std::shared_ptr<const Platform::Material> s_grayMaterial;
    static inline std::shared_ptr<const Platform::Material> s_grayFontMaterial;
};

}  // namespace QXGame
