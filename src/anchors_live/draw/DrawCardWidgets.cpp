// The small widgets of the card-draw forms and the card view.
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/draw/DrawCardForms.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/Particles.h"
#include "platform/ui/HtmlColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/UIFormType.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

constexpr std::int32_t ClickSound = 82000;

// Builds one material per rarity in the fixed order R, SR, SSR, so a 1-based rarity finds its own
// at index rarity - 1. The stem "CardName" gives "CardName_R", "CardName_SR" and "CardName_SSR";
// reordering the list would give names the wrong look.
std::vector<std::shared_ptr<const Platform::Material>> RarityMaterials(const std::string& stem) {
    std::vector<std::shared_ptr<const Platform::Material>> materials;
    for (const char* rarity : {"R", "SR", "SSR"})
        materials.push_back(std::make_shared<Platform::Material>(Platform::Material{stem + "_" + rarity, {}, {}}));
    return materials;
}

}  // namespace

DrawCardList DrawCardListOf(const UGUIParamsPtr& bag) {
    if (!bag) return nullptr;
    // A missing bag, a missing key and a value of another type all end in a null list. The pointer
    // form of any_cast returns null on a type mismatch where the reference form would throw, so
    // callers need only one null check.
    if (const std::any* v = bag->GetObjectParams(DrawCardProxy::DrawCardListKey))
        if (const auto* cards = std::any_cast<DrawCardList>(v)) return *cards;
    return nullptr;
}

// ---- DrawCardButton ----

DrawCardButton& DrawCardButton::Build(GameObject& node) {
    auto* self = node.AddComponent<DrawCardButton>();
    self->button = node.AddComponent<Platform::Button>();
    node.AddComponent<Platform::Image>();
    self->buttonNumText = &UIBuild::Widget<Platform::Text>(node, "Num");
    self->ticketNumText = &UIBuild::Widget<Platform::Text>(node, "Cost");
    UIBuild::Widget<Platform::Image>(node, "Cost/Ticket");
    return *self;
}

// Can be called again on the same button to change the number of draws. Both labels show the same
// num, once as "X10" for the draws and once as "10" for the tickets.
void DrawCardButton::Init(std::int32_t num, bool isDrawCardGuide) {
    if (Platform::Text* t = buttonNumText.Get()) t->SetText("X" + std::to_string(num));
    if (Platform::Text* t = ticketNumText.Get()) t->SetText(std::to_string(num));
    Platform::Button* b = button.Get();
    if (!b) return;
    // Earlier listeners go first: without this, a button set up twice would make two draws on one
    // click, the first with the old num.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([num, isDrawCardGuide] {
        if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, ClickSound);
        // The proxy is looked up when the click comes, not captured at setup, so the listener
        // holds no pointer that could go stale. Without a proxy the click only plays its sound.
        if (DrawCardProxy* draw = ProxyManager::DrawCardProxy())
            draw->DrawCards(UIFormType::DrawCardUI, num, isDrawCardGuide);
    });
}

// ---- DrawCardProgress ----

DrawCardProgress& DrawCardProgress::Build(GameObject& node) {
    auto* self = node.AddComponent<DrawCardProgress>();
    UIBuild::Widget<Platform::Image>(node, "Background");
    self->fillImage = &UIBuild::Widget<Platform::Image>(node, "Fill");
    self->text = &UIBuild::Widget<Platform::Text>(node, "Text");
    return *self;
}

// Shows the SSR count from GetDisGetNum against the row's GuaranteesNum. Without the proxy or the
// row it returns early and the bar and text keep what they showed before.
void DrawCardProgress::Init() {
    DrawCardProxy* draw = ProxyManager::DrawCardProxy();
    const DRAnchorCardRandom* row = draw ? draw->GetDRAnchorCardRandom() : nullptr;
    if (!draw || !row) return;
    const std::int32_t c = draw->GetDisGetNum(AnchorRarity::SSR);
    const std::int32_t g = row->GuaranteesNum;
    // Both numbers become floats before the division, as an integer division would give 0 for
    // every count below the guarantee. With c = 30 and g = 80 the fill is 0.375; a g of 0 or less
    // shows a full bar and avoids dividing by zero.
    if (Platform::Image* fill = fillImage.Get())
        fill->SetFillAmount(g > 0 ? static_cast<float>(c) / static_cast<float>(g) : 1.0f);
    if (Platform::Text* t = text.Get())
        t->SetText("<color=#FFEC98>" + std::to_string(c) + "</color>/" + std::to_string(g));
}

// ---- DrawCardName ----

DrawCardName& DrawCardName::Build(GameObject& node) {
    auto* self = node.AddComponent<DrawCardName>();
    self->text = node.AddComponent<Platform::Text>();
    self->fontMaterials = RarityMaterials("DrawCardName");
    return *self;
}

// Rarity runs from 1 to 3. Rarity 2, for example, takes the material "DrawCardName_SR" and the
// colour #D286FF. Outside the range only the text changes, and the material and colour stay as
// they were.
void DrawCardName::Init(std::int32_t rarity, std::string name) {
    Platform::Text* t = text.Get();
    if (!t) return;
    t->SetText(std::move(name));
    if (rarity >= 1 && static_cast<std::size_t>(rarity) <= fontMaterials.size())
        t->SetMaterial(fontMaterials[static_cast<std::size_t>(rarity - 1)]);
    static const char* const colours[] = {"#5DACE7", "#D286FF", "#FFF043"};
    if (rarity >= 1 && rarity <= 3)
        if (auto colour = Platform::ParseHtmlColor(colours[rarity - 1])) t->SetColor(*colour);
}

// ---- DrawCardEnterButton ----

DrawCardEnterButton& DrawCardEnterButton::Build(GameObject& node) {
    auto* self = node.AddComponent<DrawCardEnterButton>();
    self->button = node.AddComponent<Platform::Button>();
    node.AddComponent<Platform::Image>();
    UIBuild::Widget<Platform::Text>(node, "Text", LocalizationUtils::GetString(DrawCardText::Title, "Card Draw"));
    self->button.Get()->onClick.AddListener([] {
        GameStateManager::ChangeUIInGameState(UIFormType::AnchorDataShowUI, UIFormType::DrawCardUI, nullptr);
    });
    return *self;
}

// ---- DrawCardDataCell ----

DrawCardDataCell& DrawCardDataCell::Build(GameObject& node) {
    auto* self = node.AddComponent<DrawCardDataCell>();
    // The size is written through this component on the next line, so it has to exist by then; it
    // is added only when the node has none.
    if (!node.GetComponent<Platform::RectTransform>()) node.AddComponent<Platform::RectTransform>();
    node.GetComponent<Platform::RectTransform>()->sizeDelta = {260.0f, 380.0f};
    self->backGround = &UIBuild::Widget<Platform::Image>(node, "Background");
    GameObject& group = UIBuild::Node(node, "AnchorImage");
    self->anchorImageGroup = group.Ref();
    self->anchorImage = &UIBuild::Widget<Platform::Image>(group, "Picture");
    self->itemShow = &RewardItemShow::Build(UIBuild::Node(node, "Item"));
    auto& rarity = UIBuild::Widget<AnchorRarityInfo>(node, "Rarity");
    auto& rarityIcon = UIBuild::Widget<Platform::Image>(node, "Rarity/Icon");
    if (!rarityIcon.gameObject()->GetComponent<Platform::RectTransform>())
        rarityIcon.gameObject()->AddComponent<Platform::RectTransform>();
    // The icon is wired by hand because the rarity widget is created bare here; the same goes for
    // the name's text and materials and for the badge's mark below.
    rarity.icon = &rarityIcon;
    self->rarityInfo = &rarity;
    auto& name = UIBuild::Widget<SetNameColor>(node, "Name");
    name.nameText = name.gameObject()->AddComponent<Platform::Text>();
    name.nameTextMaterials = RarityMaterials("CardName");
    self->nameColor = &name;
    auto& badge = UIBuild::Widget<RedPoint>(node, "Badge");
    GameObject& mark = UIBuild::Node(*badge.gameObject(), "New");
    UIBuild::Widget<Platform::Text>(mark, "Text", "NEW");
    badge.newMark = mark.Ref();
    // The mark starts hidden, and Init refreshes the badge for each card it is given.
    mark.SetActive(false);
    self->redPoint = &badge;
    // The order R, SR, SSR matters: SetEffect lights the glow whose index is rarity - 1.
    for (const char* rarityName : {"R", "SR", "SSR"}) {
        GameObject& glow = UIBuild::Node(node, std::string("Effects/Normal") + rarityName);
        glow.AddComponent<Platform::Image>();
        glow.SetActive(false);
        self->normalEffects.push_back(glow.Ref());
    }
    // One burst per colour; each particle's parent is what turns on and off.
    auto particle = [&node](const char* colour) {
        // The holder exists to be switched. The list keeps the particle, and SetEffect reaches the
        // holder through the particle's parent, so the particle has to stay a direct child of its
        // own holder.
        GameObject& holder = UIBuild::Node(node, std::string("Effects/Anchor") + colour);
        auto& p = UIBuild::Widget<Platform::UIParticle>(holder, "Particle");
        p.gameObject()->AddComponent<Platform::ParticleSystem>()->playOnAwake = true;
        holder.SetActive(false);
        return std::vector<Platform::GameObjectRef>{p.gameObject()->Ref()};
    };
    self->AnchorEffectBlue = particle("Blue");
    self->AnchorEffectPurple = particle("Purple");
    self->AnchorEffectYellow = particle("Yellow");
    return *self;
}

// Fills the cell from one drawn card and may rewrite that card: data is a mutable reference, so
// the caller sees the changed type and count. A type that none of the branches handles leaves the
// picture, item and effects as an earlier call set them.
void DrawCardDataCell::Init(AnchorDrawCardData& data) {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (RedPoint* badge = redPoint.Get()) badge->Refresh(data.isNewAnchor ? RedPointType::New : RedPointType::None);
    if (!data.isNewAnchor && data.IsAnchor()) {
        // An anchor that is not new is turned into fragments here. The rarity must be read before
        // data.type is overwritten, since both the new type and the fragment count depend on it.
        // Without a roster the count is 0.
        const AnchorRarity rarity = DrawCardClassRarity(data.type);
        data.type = DrawCardProxy::GetDrawCardClassType(false, rarity);
        data.count = roster ? roster->GetCardChangeToFragmentCount(static_cast<std::int32_t>(rarity)) : 0;
    }
    // Stored after the conversion, so the kept data agrees with what the cell shows.
    _anchorDrawCardData = data;
    // Null when there is no roster or the id is not positive. The branches below then skip the
    // background, rarity and name, and pass rarity 0 to SetEffect, which matches no glow or burst
    // and so turns them all off.
    const AnchorData* anchor = roster && data.anchorID > 0 ? roster->GetAnchorData(data.anchorID) : nullptr;
    GameObject* group = anchorImageGroup.Get();
    RewardItemShow* item = itemShow.Get();
    if (data.IsAnchor()) {
        if (group) group->SetActive(true);
        if (item) item->gameObject()->SetActive(false);
        if (Platform::Image* picture = anchorImage.Get())
            ImageExtension::SetSprite(*picture, AtlasID::AnchorCardShowImage, std::to_string(data.anchorID) + "_Likability1");
        if (anchor) SetAnchorCardBg(*anchor);
        SetEffect(anchor ? anchor->GetRairityType() : 0, true);
    } else if (data.type == DrawCardClassType::FragmentSSR || data.type == DrawCardClassType::FragmentSR ||
               data.type == DrawCardClassType::FragmentR) {
        if (group) group->SetActive(false);
        if (item) {
            item->gameObject()->SetActive(true);
            item->Init(GameItemType::AnchorFragment, data.count, {data.anchorID});
        }
        if (anchor) SetAnchorCardBg(*anchor);
        SetEffect(anchor ? anchor->GetRairityType() : 0, false);
    } else if (data.type == DrawCardClassType::UpgradeExperence) {
        // Experience belongs to no anchor, so the cell takes the look of rarity 1 with an empty
        // name. The name has to be cleared because a reused cell could still carry the last
        // anchor's.
        if (Platform::Image* bg = backGround.Get()) ImageExtension::SetSprite(*bg, AtlasID::DrawCardBg, "card1");
        if (group) group->SetActive(false);
        if (item) {
            item->gameObject()->SetActive(true);
            item->Init(GameItemType::AnchorUpgradeExp, data.count);
        }
        if (SetNameColor* name = nameColor.Get()) name->Init(1, "");
        if (AnchorRarityInfo* rarity = rarityInfo.Get()) rarity->Init(1, 0.5f);
        SetEffect(1, false);
    }
}

// Shared by the anchor and fragment branches, so both get the same frame for one anchor. The
// rarity number is part of the sprite name: rarity 3 asks for "card3".
void DrawCardDataCell::SetAnchorCardBg(const AnchorData& anchorData) {
    const std::int32_t rarity = anchorData.GetRairityType();
    if (Platform::Image* bg = backGround.Get()) ImageExtension::SetSprite(*bg, AtlasID::DrawCardBg, "card" + std::to_string(rarity));
    if (AnchorRarityInfo* r = rarityInfo.Get()) r->Init(rarity, 0.5f);
    if (SetNameColor* name = nameColor.Get()) name->Init(rarity, anchorData.GetAnchorLocationName());
}

// Sets every effect on or off at each call, so nothing stays lit from the card shown before.
// Fragments and experience use a glow, anchors a burst: rarity 3 with isAnchor false lights only
// glow 2, while with isAnchor true it lights only the yellow burst.
void DrawCardDataCell::SetEffect(std::int32_t rarity, bool isAnchor) {
    for (std::size_t i = 0; i < normalEffects.size(); ++i)
        if (GameObject* glow = normalEffects[i].Get())
            glow->SetActive(!isAnchor && static_cast<std::int32_t>(i) == rarity - 1);
    auto setParent = [](const std::vector<Platform::GameObjectRef>& list, std::size_t i, bool on) {
        // The loop below is sized by the blue list alone, so this check guards the other two
        // should they be shorter. Build gives each colour one particle.
        if (i >= list.size()) return;
        if (GameObject* p = list[i].Get())
            if (GameObject* parent = p->Parent()) parent->SetActive(on);
    };
    for (std::size_t i = 0; i < AnchorEffectBlue.size(); ++i) {
        setParent(AnchorEffectYellow, i, isAnchor && rarity == 3);
        setParent(AnchorEffectPurple, i, isAnchor && rarity == 2);
        setParent(AnchorEffectBlue, i, isAnchor && rarity == 1);
    }
}

}  // namespace QXGame
