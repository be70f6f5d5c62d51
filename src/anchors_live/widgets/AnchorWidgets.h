#pragma once
// Small views of one anchor that many forms place: her animated figure, head icon, fragment
// icon, rarity icon, name art, name in the rarity's colour, profession, personal-style and
// dancing-style tags with their explanation bubbles and the fragment progress toward her next
// level. Their references are set by the form layouts (or by Build where a widget builds
// its own parts). Art names:
//   head icon       "Anchor/Icon"           Anchor_<id>
//   name art        "Anchor/AnchorName"     Name_<id>
//   rarity icon     "Anchor/RarityIcon"     R, SR, SSR
//   fragment frame  "GameItem/GameItemIcon" <rarity>Fragments
//   icon frame      "LiveModule/LiveIcon"   AnchorSelectBackGround_<rarity>
//   personal tag    "LiveModule/LiveTag"    style-bg_<PersonalStyle>
//   dancing tag     "LiveModule/LiveTag"    icon_DancingStyle_<DancingStyle>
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
#include "core/framework/AttachParentPrefabPool.h"
#include "tables/DataRows.h"
#include "ui/GameItemType.h"

namespace QXGame {

struct AnchorData;
class ProgressLiner;
class UniversalShowBubbleHelper;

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

// The rarity icon (centred) and the anchor's localized name.
class AnchorStyleShow : public Platform::Component {
public:
    Platform::ComponentRef<AnchorRarityInfo> rarityInfo;
    Platform::ComponentRef<Platform::Text> nameText;
    void Init(const AnchorData& anchorData);
};

// The anchor's profession; a tap opens her detail form in the anchor state.
class AnchorProfessionTag : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> text;
    Platform::ComponentRef<Platform::Button> button;
    // The text, and the button wired to this tag's anchor.
    static AnchorProfessionTag& Build(Platform::GameObject& node);
    void Init(const AnchorData& anchorData);
    std::int32_t AnchorId() const { return _anchorId; }

private:
    void OnClick();
    std::int32_t _anchorId = 0;
};

// A tag whose button shows its explanation bubble until the next tap.
class StyleTagBase : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Image> icon;
    Platform::ComponentRef<Platform::Button> button;
    Platform::ComponentRef<UniversalShowBubbleHelper> bubble;
    Platform::ComponentRef<Platform::Text> bubbleTextView;
    const std::string& BubbleText() const { return bubbleText; }
    void Spawn() override {}
    void DeSpawn() override {}

protected:
    // Image, button, bubble (hidden) and its text under `node`, the button wired to ShowBubble.
    void BuildParts(Platform::GameObject& node);
    void ResetBubble();
    void ShowBubble();
    std::string bubbleText;
};

// The personal-style tag: its frame, the style's name in the style's colour (one font material
// per style 1 to 4) and key 97's explanation.
class PersonalTagsIcon : public StyleTagBase {
public:
    std::vector<std::shared_ptr<const Platform::Material>> textColors;
    Platform::ComponentRef<Platform::Text> nameText;
    static PersonalTagsIcon& Build(Platform::GameObject& node);
    void Init(std::int32_t personalStyle);
};

// The dancing-style tag: its icon and key 96's explanation.
class DacingStyleTag : public StyleTagBase {
public:
    static DacingStyleTag& Build(Platform::GameObject& node);
    void Init(std::int32_t dancingStyle);
};

// The anchor's personal tag and a row of her dancing tags (pooled, template 0).
class AnchorTagInfo : public Platform::Component {
public:
    Platform::ComponentRef<PersonalTagsIcon> personalTagsIcon;
    Platform::GameObjectRef rowContainer;
    Platform::ComponentRef<AttachParentPrefabPool> pool;
    // The personal tag, the row and a pool whose template 0 is the dancing tag.
    static AnchorTagInfo& Build(Platform::GameObject& node);
    void Init(const AnchorData& anchorData);
    // The dancing tags go back to the pool.
    void ResetDefault();
    const std::vector<DacingStyleTag*>& DacingStyleTags() const { return dacingStyleTags; }

protected:
    void OnDestroy() override { dacingStyleTags.clear(); }

private:
    std::vector<DacingStyleTag*> dacingStyleTags;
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
