#pragma once
// Small views of one anchor that many forms place: her animated figure, head icon, fragment
// icon, rarity icon, name art, name in the rarity's colour and the fragment progress toward her
// next level. Their references are set by the form layouts (or by Build where a widget builds
// its own parts). Art names:
//   head icon       "Anchor/Icon"           Anchor_<id>
//   name art        "Anchor/AnchorName"     Name_<id>
//   rarity icon     "Anchor/RarityIcon"     R, SR, SSR
//   fragment frame  "GameItem/GameItemIcon" <rarity>Fragments
//   icon frame      "LiveModule/LiveIcon"   AnchorSelectBackGround_<rarity>
//   figure          Assets/RawAsset/Spines/PlayerRole/<N>/<N>_LikabilityPP/<N>_LikabilityPP_SkeletonData.asset
//                   (N the AnchorType name, PP the clothes' path id in two digits)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/Material.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/DataRows.h"
#include "ui/GameItemType.h"

namespace QXGame {

struct AnchorData;
class ProgressLiner;

namespace Platform {
class Asset;
}

// The rarity's name as the art spells it ("R", "SR", "SSR"; "None" otherwise).
std::string AnchorRarityName(std::int32_t rarity);

// The anchor's animated figure: it idles in a loop and reacts once to a tap.
class AnchorSpineComponent : public Platform::Component {
public:
    static constexpr const char* IdleAnimation = "Idle";
    static constexpr const char* TouchAnimation = "Touch";

    // The figure's asset of that AnchorType name and clothes path id.
    static std::string SkeletonAssetPath(const std::string& anchorName, std::int32_t clothesPathId);
    // A figure with its renderer and the button over it, wired.
    static AnchorSpineComponent& Build(Platform::GameObject& node);

    // Set in the layout, not read.
    std::string SkeletonPath;
    Platform::ComponentRef<Platform::SkeletonFigure> skeletonGraphic;
    Platform::ComponentRef<Platform::Button> button;

    // Taps on the figure on or off.
    void Init(bool canClick);
    void SetClickAction(std::function<void()> action) { clickAction = std::move(action); }
    // The touch reaction, then the click action.
    void OnClick_Button();
    // "Touch" once, then "Idle" looping; a tap during the reaction is not restarted.
    void PlayTouch();
    void LoadSpine(const std::string& anchorName, std::function<void()> loadSuccessAction = {});
    // The same figure and clothes as shown: only the completion. Else the old asset goes and the
    // new one loads; a figure despawned meanwhile unloads what arrives.
    void LoadSpine(const std::string& anchorName, std::int32_t clothesPathId, std::function<void()> loadSuccessAction);
    void ResetDefault();
    // The owning form opens (Spawn) and closes (DeSpawn).
    void Spawn();
    void DeSpawn();

    const std::string& CurrentAnchorName() const { return currentAnchorName; }
    std::int32_t CurrentClothsPathID() const { return currentClothsPathID; }
    bool CanTouch() const { return canTouch; }
    bool HasAsset() const { return static_cast<bool>(_asset); }

private:
    void OnLoaded(const std::shared_ptr<Platform::Asset>& asset, const std::function<void()>& loadSuccessAction);
    void Unload();

    bool isDeSpawn = false;
    std::string currentAnchorName;
    std::int32_t currentClothsPathID = -1;
    std::function<void()> clickAction;
    bool canTouch = true;
    std::shared_ptr<Platform::Asset> _asset;
};

// The head icon with its rarity frame and level.
class AnchorIcon : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> backGround;
    Platform::ComponentRef<Platform::Image> icon;
    Platform::ComponentRef<Platform::Text> levelText;
    void InitUI(std::int32_t anchorRarity, std::int32_t anchorID, std::int32_t level);
};

// The fragment icon of an anchor (the first custom int): her head on the rarity's fragment frame.
class AnchorFragmentIcon : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> backGround;
    Platform::ComponentRef<Platform::Image> icon;
    void Init(GameItemType gameItemType, const std::vector<std::int32_t>& customDataInt);
};

class AnchorRarityInfo : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> icon;
    // The icon's pivot becomes (pivotX, 0.5).
    void Init(std::int32_t anchorRarity, float pivotX);
};

class AnchorArtName : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> nameImage;
    void SetName(std::int32_t anchorID);
};

// A name text in the colour of the rarity: one font material per rarity R, SR, SSR.
class SetNameColor : public Platform::Component {
public:
    std::vector<std::shared_ptr<const Platform::Material>> nameTextMaterials;
    Platform::ComponentRef<Platform::Text> nameText;
    void Init(std::int32_t rarity, std::string text);
    void SetAlpha(float alpha);
};

// Fragments held against those the next level needs.
class AnchorUpgradeProgress : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> text;
    Platform::ComponentRef<ProgressLiner> progress;
    Platform::ComponentRef<AnchorFragmentIcon> fragmentIcon;
    // Shown only below the top level (the callers check).
    void Init(AnchorData& anchorData);
    void Refresh(const DRAnchorUpgrade& drUpgrade, const AnchorData& anchorData);
};

}  // namespace QXGame
