/*
 * Shows rewards as cells with a background, icon, amount, click action, claim mask and particle
 * effect, and builds their node trees in code. A cell is built once and filled by Init as often as
 * needed; each fill resets the claim mask, particles and button, so those are set afterwards.
 * Sprites, amount texts and background kinds come from GameItemManager. The bubble takes its cells
 * from a pool and gives them back on Despawn, and a separate widget compares a needed amount with
 * the amount held.
 */
#include "ui/rewards/RewardItemShow.h"

#include <algorithm>
#include <limits>

#include "core/framework/UIUtility.h"
#include "platform/media/Particles.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/GameItemManager.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec2;
using Platform::Vec3;
namespace UIBuild = Platform::UIBuild;

namespace {
void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}
// Clamps instead of casting, so 3,000,000,000 becomes 2,147,483,647 rather than wrapping to a
// negative number. Only the stored item is narrowed; the cell's text is made from the full amount.
int32_t NarrowCount(int64_t num) {
    return static_cast<int32_t>(std::clamp<int64_t>(num, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

// ---- RewardIcon ----

void RewardIcon::Init(GameItemType type, const std::vector<int32_t>& customDataInt) {
    // Anchor fragments have an image of their own. Both images are switched on every call, because
    // a reused icon may have shown the other kind before.
    const bool fragment = type == GameItemType::AnchorFragment;
    if (Platform::Image* plain = icon.Get()) plain->gameObject()->SetActive(!fragment);
    if (Platform::Image* frame = anchorFragmentIcon.Get()) frame->gameObject()->SetActive(fragment);
    Platform::Image* target = fragment ? anchorFragmentIcon.Get() : icon.Get();
    if (target) GameItemManager::SetGameItemSprite(*target, type, customDataInt, "");
}

// Both images are made up front and the fragment one starts hidden; Init later only chooses
// between them.
RewardIcon& RewardIcon::Build(GameObject& node) {
    auto* self = node.AddComponent<RewardIcon>();
    auto& plain = UIBuild::Widget<Platform::Image>(node, "Icon");
    plain.raycastTarget = false;
    auto& frame = UIBuild::Widget<Platform::Image>(node, "AnchorFragmentIcon");
    frame.raycastTarget = false;
    frame.gameObject()->SetActive(false);
    self->icon = &plain;
    self->anchorFragmentIcon = &frame;
    return *self;
}

// ---- RewardIconPrefab ----

void RewardIconPrefab::Init(GameItemType type, const std::vector<int32_t>& customDataInt) {
    if (RewardIcon* i = rewardIcon.Get()) i->Init(type, customDataInt);
}

// Registers a builder under AssetPath that makes the tree in code and stores the icon in the
// prefab component, where Init finds it.
void RewardIconPrefab::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        root.AddComponent<Platform::RectTransform>();
        auto* prefab = root.AddComponent<RewardIconPrefab>();
        prefab->rewardIcon = &RewardIcon::Build(UIBuild::Node(root, "RewardIcon"));
    });
}

// ---- RewardItemShow ----

void RewardItemShow::WireButton() {
    // Called once, from Build. The listener looks up _clickAction at the moment of the click, so
    // SetClickAction can swap the action without adding a second listener, and the weak reference
    // covers a cell that is gone.
    Platform::ComponentRef<RewardItemShow> self(this);
    if (Platform::Button* b = button.Get())
        b->onClick.AddListener([self] {
            if (RewardItemShow* cell = self.Get(); cell && cell->_clickAction) cell->_clickAction();
        });
}

void RewardItemShow::Init(const GameItemData& gameItemData, bool showNum) {
    // A count of 0 makes SetItem hide the amount. The whole item is stored after that call, since
    // SetItem has just stored a version with the count passed to it; the real count is thus kept
    // even when it is not shown.
    SetItem(gameItemData.GameItemType, showNum ? gameItemData.Count : 0, gameItemData.CustomDataInt);
    _gameItemData = gameItemData;
}

void RewardItemShow::Init(GameItemType type, int64_t num, const std::vector<int32_t>& customDataInt) {
    SetItem(type, num, customDataInt);
}

// Fills the cell and puts it back to its plain state: not clickable, not claimed, no particles.
// SetClickAction, SetClaim and SetParticle therefore have to come after Init. An amount of 0 means
// no amount is shown, and the text is also emptied so a reused cell keeps no old number.
void RewardItemShow::SetItem(GameItemType type, int64_t num, const std::vector<int32_t>& customDataInt) {
    _gameItemData = GameItemData{type, NarrowCount(num), customDataInt, {}};
    if (RewardIcon* i = rewardIcon.Get()) i->Init(type, customDataInt);
    if (Platform::Image* b = bg.Get()) {
        const GameItemSprite sprite = GameItemManager::GetBgSprite(type, customDataInt);
        ImageExtension::SetSprite(*b, sprite.atlas, sprite.name);
    }
    SetActive(textBg, num != 0);
    if (Platform::Text* t = numText.Get()) {
        if (num != 0)
            GameItemManager::SetGameItemText(*t, type, num);
        else
            t->SetText({});
    }
    if (Platform::Button* b = button.Get()) b->interactable = false;
    SetClaim(false);
    SetParticle(false);
}

void RewardItemShow::SetClaim(bool isClaim) { SetActive(claimMask, isClaim); }

bool RewardItemShow::IsClaimShown() const {
    const GameObject* mask = claimMask.Get();
    return mask && mask->ActiveSelf();
}

// Stops every effect first, so a cell whose item has changed does not keep the old colour playing.
// The background kind is read from the stored item, so the item must be set before this is called
// with true.
void RewardItemShow::SetParticle(bool isShowParticle) {
    SetActive(particleHolder, isShowParticle);
    for (const auto& p : uiParticles)
        if (Platform::UIParticle* particle = p.Get()) particle->Stop();
    if (!isShowParticle) return;
    const auto kind = static_cast<int32_t>(GameItemManager::GetGameItemBackGroundType(_gameItemData));
    // Kinds count from 1 and the list from 0: kind 2 plays entry 1, Purple. Kind 0 or one past the
    // end plays nothing.
    if (kind < 1 || kind > static_cast<int32_t>(uiParticles.size())) return;
    Platform::UIParticle* particle = uiParticles[static_cast<size_t>(kind - 1)].Get();
    if (!particle) return;
    const auto* rect = GetComponent<Platform::RectTransform>();
    // Scales the effect with the cell's height: a cell 144 high gets twice ParticleScalePer72.
    // Without a rect the scale is 0.
    const float scale = (rect ? rect->Size().y : 0.0f) / 72.0f * ParticleScalePer72;
    particle->gameObject()->SetLocalScale(Vec3{scale, scale, scale});
    particle->Play();
}

// Also makes the button clickable, even for an empty action; the listener then does nothing.
void RewardItemShow::SetClickAction(std::function<void()> clickAction) {
    _clickAction = std::move(clickAction);
    if (Platform::Button* b = button.Get()) b->interactable = true;
}

void RewardItemShow::Spawn() { gameObject()->SetActive(true); }

// Dropping the action releases what it captured and keeps the cell's next user from inheriting it.
void RewardItemShow::DeSpawn() {
    _clickAction = nullptr;
    SetParticle(false);
    gameObject()->SetActive(false);
}

// Creates the cell's whole tree on the given node, reusing its rect if it has one. The number sits
// under TextBg, so hiding that node hides both.
RewardItemShow& RewardItemShow::Build(GameObject& view, Vec2 size) {
    auto* rect = view.GetComponent<Platform::RectTransform>();
    if (!rect) rect = view.AddComponent<Platform::RectTransform>();
    rect->sizeDelta = size;
    auto& bg = UIBuild::Widget<Platform::Image>(view, "Bg");
    RewardIcon& icon = RewardIcon::Build(UIBuild::Node(view, "RewardIcon"));
    auto& textBg = UIBuild::Widget<Platform::Image>(view, "TextBg");
    auto& num = UIBuild::Widget<Platform::Text>(view, "TextBg/NumText", "");
    auto& button = UIBuild::Widget<Platform::Button>(view, "Button");
    UIBuild::Widget<Platform::Image>(view, "Button");
    GameObject& claim = UIBuild::Node(view, "ClaimMask");
    UIBuild::Widget<Platform::Image>(view, "ClaimMask");
    GameObject& holder = UIBuild::Node(view, "Particles");
    auto* cell = view.AddComponent<RewardItemShow>();
    cell->bg = &bg;
    cell->rewardIcon = &icon;
    cell->numText = &num;
    cell->textBg = textBg.gameObject()->Ref();
    cell->button = &button;
    cell->claimMask = claim.Ref();
    cell->particleHolder = holder.Ref();
    // The order of these names is the order SetParticle indexes by, so it must match the
    // background kinds 1 to 3. Play on awake is off, which leaves starting to SetParticle.
    for (const char* name : {"Blue", "Purple", "Yellow"}) {
        auto& particle = UIBuild::Widget<Platform::UIParticle>(holder, name);
        auto* system = particle.gameObject()->AddComponent<Platform::ParticleSystem>();
        system->playOnAwake = false;
        system->loop = true;
        cell->uiParticles.emplace_back(&particle);
    }
    // Has to follow the assignment of cell->button, or there would be no button to listen to.
    cell->WireButton();
    claim.SetActive(false);
    holder.SetActive(false);
    return *cell;
}

// ---- ShowItemNeedNum ----

void ShowItemNeedNum::Init(GameItemType type, int64_t needNum) {
    // The amount is red while less is held than needed and green from equality on: for a need of
    // 10, holding 9 is red and 10 is green. The held amount is read only here, so a later change
    // needs another Init.
    if (Platform::Image* i = itemIcon.Get()) GameItemManager::SetGameItemSprite(*i, type);
    if (Platform::Text* t = numText.Get()) {
        t->SetText(GameItemManager::ConversionNumToString(needNum));
        t->SetColor(GameItemManager::GetItemCount(type) < needNum ? Platform::Color{1, 0, 0, 1} : Platform::Color{0, 1, 0, 1});
    }
}

// ---- RewardsBubble ----

void RewardsBubble::ShowReward() {
    InitReward();
    Show(0.0f);
}

void RewardsBubble::InitReward() {
    // A filled list means the cells are already up, so showing the bubble again does not add them
    // twice. A changed item array takes effect only after Despawn.
    if (!_rewardItemShowList.empty()) return;
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    GameObject* parent = parentTrans.Get();
    if (!pool || !parent) return;
    for (const GameItemData& item : _gameItemDataArray) {
        RewardItemShow* cell = pool->Spawn<RewardItemShow>(0, parent);
        if (!cell) continue;
        cell->Init(item, true);
        _rewardItemShowList.push_back(cell);
    }
    UIUtility::Horizontal(_rewardItemShowList, TextAnchor::MiddleLeft, 10.0f);
}

// Returns the cells under the same template index 0 they were spawned with. Clearing the list is
// what lets InitReward fill the bubble again.
void RewardsBubble::Despawn() {
    if (AttachParentPrefabPool* pool = attachParentPrefabPool.Get())
        for (RewardItemShow* cell : _rewardItemShowList) pool->DeSpawn(0, cell);
    _rewardItemShowList.clear();
}

void RewardsBubble::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(BubbleAssetPath), [](GameObject& root) {
        root.AddComponent<Platform::RectTransform>();
        auto* bubble = root.AddComponent<RewardsBubble>();
        auto& bg = UIBuild::Widget<Platform::Image>(root, "Bg");
        bg.GetComponent<Platform::RectTransform>()->sizeDelta = {200.0f, 150.0f};
        auto& label = UIBuild::Widget<Platform::Text>(root, "Bg/Text", "");
        bubble->Bg = bg.gameObject()->Ref();
        bubble->text = &label;
        GameObject& cells = UIBuild::Node(root, "Bg/Rewards");
        bubble->parentTrans = cells.Ref();
        auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
        // Cells are built from code by the bubble's own pool, the one InitReward spawns from.
        pool.AddTemplate("RewardItemShow", [](GameObject& view) { RewardItemShow::Build(view); });
        bubble->attachParentPrefabPool = &pool;
        bubble->universalShowBubbleHelper = root.AddComponent<UniversalShowBubbleHelper>();
    });
}

}  // namespace QXGame
