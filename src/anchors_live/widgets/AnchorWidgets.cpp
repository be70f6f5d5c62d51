/*
 * Shows anchors on screen: the animated figure, icons, name and rarity, style tags with bubbles,
 * and upgrade progress. Build makes a widget's nodes and wires its button, and Init fills it from
 * ids or AnchorData, mostly by composing sprite names from numbers. The figure component also owns
 * a loaded asset: LoadSpine requests it, OnLoaded shows it, and Unload gives it back. Pooled tags
 * are spawned by Init and returned by ResetDefault. Button and animation handlers hold a
 * ComponentRef, so they do nothing once their widget is gone.
 */
#include "anchors_live/widgets/AnchorWidgets.h"

#include <fmt/format.h>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorProxy.h"
#include "core/data/ProxyManager.h"
#include "core/framework/UIUtility.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStates.h"
#include "core/data/DataTableAccess.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "tables/AnchorTypeNames.h"
#include "platform/resources/TextFormat.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/ProgressLiner.h"
#include "ui/UIFormType.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;

// Used inside sprite names as well, so the spelling has to match the atlases: 3 gives "SSR".
std::string AnchorRarityName(std::int32_t rarity) { return EnumValueName({"None", "R", "SR", "SSR"}, rarity); }

// ---- AnchorSpineComponent ----

std::string AnchorSpineComponent::SkeletonAssetPath(const std::string& anchorName, std::int32_t clothesPathId) {
    // The clothes number is padded to two digits: 2 gives a folder and file name with
    // "_Likability02".
    return fmt::format("Assets/RawAsset/Spines/PlayerRole/{0}/{0}_Likability{1:02d}/{0}_Likability{1:02d}_SkeletonData.asset",
                       anchorName, clothesPathId);
}

AnchorSpineComponent& AnchorSpineComponent::Build(Platform::GameObject& node) {
    auto* self = node.AddComponent<AnchorSpineComponent>();
    auto& figure = UIBuild::Widget<Platform::SkeletonFigure>(node, "SkeletonGraphic");
    // OnLoaded looks for this transform on the figure's node to give it the size of the loaded
    // skeleton.
    figure.gameObject()->AddComponent<Platform::RectTransform>();
    auto& press = UIBuild::Widget<Platform::Button>(node, "Button");
    self->skeletonGraphic = &figure;
    self->button = &press;
    Platform::ComponentRef<AnchorSpineComponent> ref(self);
    press.onClick.AddListener([ref] {
        if (AnchorSpineComponent* spine = ref.Get()) spine->OnClick_Button();
    });
    return *self;
}

// Governs only the button; PlayTouch can still be called directly.
void AnchorSpineComponent::Init(bool canClick) {
    if (Platform::Button* b = button.Get()) b->interactable = canClick;
}

// The click action runs even when PlayTouch refuses, for example while an earlier touch is still
// playing.
void AnchorSpineComponent::OnClick_Button() {
    PlayTouch();
    if (clickAction) clickAction();
}

// Plays the touch animation once, then returns to idle. Needs a loaded asset, and further touches
// are refused until this one completes.
void AnchorSpineComponent::PlayTouch() {
    Platform::SkeletonFigure* figure = skeletonGraphic.Get();
    if (!canTouch || !figure || !_asset) return;
    canTouch = false;
    figure->ClearTracks();
    std::shared_ptr<Platform::SkeletonTrackEntry> touch = figure->SetAnimation(0, TouchAnimation, false);
    // Without an entry no completion will come to set canTouch again, so it is restored here.
    if (!touch) {
        canTouch = true;
        return;
    }
    Platform::ComponentRef<AnchorSpineComponent> ref(this);
    touch->complete.AddListener([ref](Platform::SkeletonTrackEntry&) {
        if (AnchorSpineComponent* spine = ref.Get()) spine->canTouch = true;
    });
    // Queued on the same track behind the touch, so the idle loop follows it instead of cutting it
    // short.
    figure->AddAnimation(0, IdleAnimation, true, 0.0f);
}

void AnchorSpineComponent::LoadSpine(const std::string& anchorName, std::function<void()> loadSuccessAction) {
    // Clothes set 1 is the default.
    LoadSpine(anchorName, 1, std::move(loadSuccessAction));
}

void AnchorSpineComponent::LoadSpine(const std::string& anchorName, std::int32_t clothesPathId,
                                     std::function<void()> loadSuccessAction) {
    // Asking again for the current pair loads nothing and reports success at once. ResetDefault
    // clears the pair, so a later request for the same anchor does load.
    if (anchorName == currentAnchorName && clothesPathId == currentClothsPathID) {
        if (loadSuccessAction) loadSuccessAction();
        return;
    }
    // Must come before the two assignments below, since it clears both of those fields. It also
    // gives back the previous asset before the next is requested.
    ResetDefault();
    currentAnchorName = anchorName;
    currentClothsPathID = clothesPathId;
    if (!GameEntry::Resource) return;
    Platform::ComponentRef<AnchorSpineComponent> ref(this);
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [ref, loadSuccessAction](const std::string&, const std::shared_ptr<Platform::Asset>& asset, float,
                                                 const std::any&) {
        if (AnchorSpineComponent* spine = ref.Get())
            spine->OnLoaded(asset, loadSuccessAction);
        else if (GameEntry::Resource)
            GameEntry::Resource->UnloadAsset(asset.get());
    };
    GameEntry::Resource->LoadAssetSync(SkeletonAssetPath(anchorName, clothesPathId), Platform::AssetKind::Text,
                                       std::move(callbacks));
}

void AnchorSpineComponent::OnLoaded(const std::shared_ptr<Platform::Asset>& asset,
                                    const std::function<void()>& loadSuccessAction) {
    // A load that ends after DeSpawn must not put a figure on a pooled view. The asset goes back
    // and the success action isn't run.
    if (isDeSpawn) {
        if (GameEntry::Resource) GameEntry::Resource->UnloadAsset(asset.get());
        return;
    }
    const auto* text = dynamic_cast<const Platform::TextAsset*>(asset.get());
    std::shared_ptr<Platform::SkeletonData> data =
        text ? Platform::SkeletonData::Parse(text->Text(), asset->Name()) : nullptr;
    Platform::SkeletonFigure* figure = skeletonGraphic.Get();
    // Text that doesn't parse, or a missing figure, ends the same way: the asset is returned and
    // no success is reported.
    if (!data || !figure) {
        if (GameEntry::Resource) GameEntry::Resource->UnloadAsset(asset.get());
        return;
    }
    // From here the component holds the asset: PlayTouch takes it as the sign that a figure is
    // loaded, and Unload returns it.
    _asset = asset;
    // Spawn and Unload switch the figure off, so it has to be switched on again for each load.
    figure->SetEnabled(true);
    figure->SetSkeletonData(data);
    figure->Initialize();
    if (auto* rect = figure->gameObject()->GetComponent<Platform::RectTransform>()) rect->sizeDelta = data->size;
    figure->ClearTracks();
    figure->SetAnimation(0, IdleAnimation, true);
    // Last, so the caller's action finds the figure sized and already playing idle.
    if (loadSuccessAction) loadSuccessAction();
}

void AnchorSpineComponent::Unload() {
    if (!_asset) return;
    // Returned before the reset below, which drops the pointer this call needs.
    if (GameEntry::Resource) GameEntry::Resource->UnloadAsset(_asset.get());
    _asset.reset();
    if (Platform::SkeletonFigure* figure = skeletonGraphic.Get()) {
        figure->SetEnabled(false);
        figure->SetSkeletonData(nullptr);
    }
}

// Forgets the figure and the requested pair but keeps clickAction, so LoadSpine can change the
// figure without losing the caller's handler.
void AnchorSpineComponent::ResetDefault() {
    Unload();
    currentAnchorName.clear();
    // No valid clothes set, so together with the cleared name the next request can't match the
    // current pair.
    currentClothsPathID = -1;
    canTouch = true;
}

// Call before LoadSpine when a view is reused, because OnLoaded turns assets away while isDeSpawn
// is set. Set clickAction afterwards, as it is cleared here.
void AnchorSpineComponent::Spawn() {
    isDeSpawn = false;
    if (Platform::SkeletonFigure* figure = skeletonGraphic.Get()) figure->SetEnabled(false);
    clickAction = nullptr;
    canTouch = true;
}

void AnchorSpineComponent::DeSpawn() {
    ResetDefault();
    clickAction = nullptr;
    isDeSpawn = true;
}

// ---- pictures and icons ----

void AnchorIcon::InitUI(std::int32_t anchorRarity, std::int32_t anchorID, std::int32_t level) {
    // Rarity 2 picks "AnchorSelectBackGround_SR".
    if (Platform::Image* b = backGround.Get())
        ImageExtension::SetSprite(*b, AtlasID::LiveIcon, "AnchorSelectBackGround_" + AnchorRarityName(anchorRarity));
    if (Platform::Image* i = icon.Get()) ImageExtension::SetSprite(*i, AtlasID::AnchorIcon, "Anchor_" + std::to_string(anchorID));
    if (Platform::Text* t = levelText.Get()) t->SetText("Lv." + std::to_string(level));
}

// The first custom value is the anchor id; the item type isn't used. An empty list leaves the
// pictures as they were.
void AnchorFragmentIcon::Init(GameItemType, const std::vector<std::int32_t>& customDataInt) {
    if (customDataInt.empty()) return;
    const std::int32_t anchorId = customDataInt.front();
    const DRAnchor* row = GameTableRow<DRAnchor>(anchorId);
    // The frame follows the anchor's rarity, so rarity 3 gives "SSRFragments"; without a table row
    // rarity 0 is used.
    if (Platform::Image* b = backGround.Get())
        ImageExtension::SetSprite(*b, AtlasID::GameItemIcon, AnchorRarityName(row ? row->Rarity : 0) + "Fragments");
    if (Platform::Image* i = icon.Get()) ImageExtension::SetSprite(*i, AtlasID::AnchorIcon, "Anchor_" + std::to_string(anchorId));
}

void AnchorRarityInfo::Init(std::int32_t anchorRarity, float pivotX) {
    Platform::Image* image = icon.Get();
    if (!image) return;
    // Only the horizontal pivot varies: 0 is the left edge, 0.5 the middle and 1 the right edge.
    // Set before the sprite changes.
    if (auto* rect = image->gameObject()->GetComponent<Platform::RectTransform>()) rect->pivot = {pivotX, 0.5f};
    ImageExtension::SetSprite(*image, AtlasID::AnchorRarityIcon, AnchorRarityName(anchorRarity));
}

void AnchorArtName::SetName(std::int32_t anchorID) {
    if (Platform::Image* i = nameImage.Get()) ImageExtension::SetSprite(*i, AtlasID::AnchorArtName, "Name_" + std::to_string(anchorID));
}

void SetNameColor::Init(std::int32_t rarity, std::string text) {
    Platform::Text* t = nameText.Get();
    if (!t) return;
    // Rarities count from 1 and materials from 0, so rarity 3 takes entry 2. Outside the list the
    // material stays as it was, and the text is set all the same.
    if (rarity >= 1 && static_cast<std::size_t>(rarity) <= nameTextMaterials.size())
        t->SetMaterial(nameTextMaterials[static_cast<std::size_t>(rarity - 1)]);
    t->SetText(std::move(text));
}

void SetNameColor::SetAlpha(float alpha) {
    if (Platform::Text* t = nameText.Get()) t->SetAlpha(alpha);
}

// ---- name, profession and style tags ----

void AnchorStyleShow::Init(const AnchorData& anchorData) {
    const DRAnchor* row = anchorData.GetDRAnchor();
    if (AnchorRarityInfo* rarity = rarityInfo.Get()) rarity->Init(row ? row->Rarity : 0, 0.5f);
    if (Platform::Text* t = nameText.Get()) t->SetText(anchorData.GetAnchorLocationName());
}

AnchorProfessionTag& AnchorProfessionTag::Build(Platform::GameObject& node) {
    auto* self = node.AddComponent<AnchorProfessionTag>();
    self->text = &UIBuild::Widget<Platform::Text>(node, "Text");
    auto& press = UIBuild::Widget<Platform::Button>(node, "Button");
    self->button = &press;
    Platform::ComponentRef<AnchorProfessionTag> ref(self);
    press.onClick.AddListener([ref] {
        if (AnchorProfessionTag* tag = ref.Get()) tag->OnClick();
    });
    return *self;
}

void AnchorProfessionTag::Init(const AnchorData& anchorData) {
    // Kept for OnClick, which has no other way to know whose tag was tapped.
    _anchorId = anchorData.id;
    if (Platform::Text* t = text.Get()) t->SetText(anchorData.GetProfessionName());
}

void AnchorProfessionTag::OnClick() {
    // Ids of 0 or below name no anchor, so the tap does nothing.
    if (_anchorId <= 0) return;
    // Selected before the state changes, so the anchor is already chosen when AnchorDetailUI is
    // asked for.
    if (auto* anchors = ProxyManager::AnchorProxy()) anchors->SelectCharacter(_anchorId);
    GameStateManager::ChangeGameState<GameState_Anchor>({}, ChangeGameStateData::Create({}, UIFormType::AnchorDetailUI));
}

// The parts both kinds of style tag share. The derived Build calls this after adding its
// component, and the derived Init later supplies the icon and bubbleText.
void StyleTagBase::BuildParts(Platform::GameObject& node) {
    icon = &UIBuild::Widget<Platform::Image>(node, "Icon");
    auto& press = UIBuild::Widget<Platform::Button>(node, "Button");
    button = &press;
    auto& helper = UIBuild::Widget<UniversalShowBubbleHelper>(node, "Bubble");
    bubble = &helper;
    bubbleTextView = &UIBuild::Widget<Platform::Text>(node, "Bubble/Text");
    helper.ResetDefault();
    Platform::ComponentRef<StyleTagBase> ref(this);
    press.onClick.AddListener([ref] {
        if (StyleTagBase* tag = ref.Get()) tag->ShowBubble();
    });
}

void StyleTagBase::ResetBubble() {
    if (UniversalShowBubbleHelper* b = bubble.Get()) b->ResetDefault();
}

void StyleTagBase::ShowBubble() {
    // The text is written only when the bubble opens; until then Init just keeps it in bubbleText.
    if (Platform::Text* t = bubbleTextView.Get()) t->SetText(bubbleText);
    // Shown until the next tap anywhere.
    if (UniversalShowBubbleHelper* b = bubble.Get()) b->Show(-1.0f);
}

PersonalTagsIcon& PersonalTagsIcon::Build(Platform::GameObject& node) {
    auto* self = node.AddComponent<PersonalTagsIcon>();
    self->BuildParts(node);
    self->nameText = &UIBuild::Widget<Platform::Text>(node, "Name");
    return *self;
}

void PersonalTagsIcon::Init(std::int32_t personalStyle) {
    if (Platform::Image* i = icon.Get()) ImageExtension::SetSprite(*i, AtlasID::LiveTag, "style-bg_" + std::to_string(personalStyle));
    if (Platform::Text* t = nameText.Get()) {
        // Styles count from 1, so style 1 takes the first colour. A style outside the list keeps
        // the current material but still gets its name.
        if (personalStyle >= 1 && static_cast<std::size_t>(personalStyle) <= textColors.size())
            t->SetMaterial(textColors[static_cast<std::size_t>(personalStyle - 1)]);
        t->SetText(PersonalStyleName(personalStyle));
    }
    const auto* anchors = ProxyManager::AnchorProxy();
    // With "{0}" as the format the bubble shows the style's own text alone. Without the anchor
    // proxy that text is empty.
    bubbleText = Platform::TextFormat::Format(LocalizationUtils::GetString(97, "{0}"),
                                              anchors ? anchors->GetPersonalStyleText(personalStyle) : std::string());
    // Tags are reused from pools, so a bubble opened for the previous style must not stay up
    // beside the new one.
    ResetBubble();
}

DacingStyleTag& DacingStyleTag::Build(Platform::GameObject& node) {
    auto* self = node.AddComponent<DacingStyleTag>();
    self->BuildParts(node);
    return *self;
}

// Unlike the personal tag it has no name label: the style shows as an icon, and its text appears
// only in the bubble.
void DacingStyleTag::Init(std::int32_t dancingStyle) {
    if (Platform::Image* i = icon.Get())
        ImageExtension::SetSprite(*i, AtlasID::LiveTag, "icon_DancingStyle_" + std::to_string(dancingStyle));
    const auto* anchors = ProxyManager::AnchorProxy();
    bubbleText = Platform::TextFormat::Format(LocalizationUtils::GetString(96, "{0}"),
                                              anchors ? anchors->GetDancingStyleText(dancingStyle) : std::string());
    ResetBubble();
}

AnchorTagInfo& AnchorTagInfo::Build(Platform::GameObject& node) {
    auto* self = node.AddComponent<AnchorTagInfo>();
    self->personalTagsIcon = &PersonalTagsIcon::Build(UIBuild::Node(node, "PersonalTag"));
    self->rowContainer = UIBuild::Node(node, "DancingTags").Ref();
    auto& pool = UIBuild::Widget<AttachParentPrefabPool>(node, "Pool");
    // The first template added, so Init and ResetDefault address it as index 0.
    pool.AddTemplate("DacingStyleTag", [](Platform::GameObject& view) { DacingStyleTag::Build(view); });
    self->pool = &pool;
    return *self;
}

void AnchorTagInfo::Init(const AnchorData& anchorData) {
    if (PersonalTagsIcon* personal = personalTagsIcon.Get()) personal->Init(anchorData.GetPersonalStyle());
    // Comes before the early return below, so an anchor without a table row doesn't keep the
    // previous anchor's dancing tags.
    ResetDefault();
    AttachParentPrefabPool* views = pool.Get();
    Platform::GameObject* row = rowContainer.Get();
    const DRAnchor* anchorRow = anchorData.GetDRAnchor();
    if (!views || !row || !anchorRow) return;
    for (std::int32_t style : anchorRow->DancingStyle) {
        DacingStyleTag* tag = views->Spawn<DacingStyleTag>(0, row);
        // Only tags that really spawned are recorded, because the layout and ResetDefault use each
        // entry.
        if (!tag) continue;
        tag->Init(style);
        dacingStyleTags.push_back(tag);
    }
    UIUtility::Horizontal(dacingStyleTags, TextAnchor::MiddleLeft, 3.0f);
}

void AnchorTagInfo::ResetDefault() {
    if (dacingStyleTags.empty()) return;
    if (AttachParentPrefabPool* views = pool.Get())
        for (DacingStyleTag* tag : dacingStyleTags) views->DeSpawn(0, tag);
    // Cleared even without a pool, so no tag is handed back twice.
    dacingStyleTags.clear();
}

void AnchorUpgradeProgress::Init(AnchorData& anchorData) {
    const auto* table = GameTable<DRAnchorUpgrade>();
    // Costs are stored under the level they lead to: an anchor at level 4 reads the row of level
    // 5.
    const std::int32_t next = anchorData.level + 1;
    const DRAnchorUpgrade* row = table ? table->GetDataRow([next](const DRAnchorUpgrade& r) { return r.Level == next; }) : nullptr;
    // With no row for the next level the bar and the count keep their contents, but the fragment
    // icon below is still set.
    if (row) Refresh(*row, anchorData);
    if (AnchorFragmentIcon* i = fragmentIcon.Get()) i->Init(GameItemType::AnchorFragment, {anchorData.id});
}

void AnchorUpgradeProgress::Refresh(const DRAnchorUpgrade& drUpgrade, const AnchorData& anchorData) {
    // Cast before dividing, because whole-number division would give 0 until the cost is met. 30
    // of 40 fragments give 0.75, and 50 of 40 pass 1.25 to the bar unclamped.
    if (ProgressLiner* bar = progress.Get())
        bar->SetProgress(static_cast<float>(anchorData.fragmentNum) / static_cast<float>(drUpgrade.FragmentNum));
    if (Platform::Text* t = text.Get()) t->SetText(fmt::format("{}/{}", anchorData.fragmentNum, drUpgrade.FragmentNum));
}

}  // namespace QXGame
