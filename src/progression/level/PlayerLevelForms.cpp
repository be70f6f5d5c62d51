/*
 * Runs the player's level on screen, from a tap on the info widget through the level-up dialog to
 * the result dialog. The shared state is the user data from UserProxy, looked up again on each use
 * and skipped when absent. An upgrade click reads the old and coming values, hands them to the
 * result dialog and only then raises the level. A typed name takes a slower path: it is held in
 * the dialog while typing and is checked and stored when the dialog closes. The Build and
 * RegisterTemplate functions create the nodes and fill the pointers that the refresh methods write
 * to.
 */
#include "progression/level/PlayerLevelForms.h"

#include "business/BusinessProxy.h"
#include "core/audio/SoundExtension.h"
#include "core/data/PlayerNameRule.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/framework/ListenerIdentity.h"
#include "core/framework/RedPointSystem.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/Toast.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

std::string LevelText(std::int32_t level) { return "Lv." + std::to_string(level); }
std::string Short(std::int64_t n) { return GameItemManager::ConversionNumToString(n); }

// An empty reference is skipped, so the refresh methods can run on a form that lacks some of its
// nodes.
void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}

void PlaySound(std::int32_t id) {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, id);
}

// Without a business proxy the profit counts as 0, so the profit row of the dialog still gets
// drawn.
std::int64_t ProfitPerSecond() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->GetTotalProfitPerSeconds() : 0;
}

void OpenLevelUp() {
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::PlayerUpgradeUI);
}

}  // namespace

// ---- the player-info widget ----

void PlayerInfo::OnInit() {
    // The listener is added without a guard, so this has to run once per widget; a second run
    // would make one tap play the sound and open the dialog twice. The lambda captures nothing and
    // so does not depend on the widget's lifetime.
    if (!backgroundButton) return;
    backgroundButton->onClick.AddListener([] {
        PlaySound(ClickSoundId);
        OpenLevelUp();
    });
}

// The texts are redrawn before the guard, so a repeated open still shows fresh values but
// subscribes only once. With no user data _open stays false, which lets a later call subscribe.
void PlayerInfo::OnOpen() {
    RefreshName();
    RefreshLevel();
    UserData* user = UserProxy::UserData();
    if (_open || !user) return;
    _open = true;
    // Bind with the same object and method is what OnClose passes to remove the listener, so the
    // pairs in both methods have to stay alike.
    user->RefreshNameEvent.AddListener(EventAction<>::ListenerType::Bind(this, &PlayerInfo::RefreshName));
    user->RefreshLevelEvent.AddListener(EventAction<>::ListenerType::Bind(this, &PlayerInfo::RefreshLevel));
    // The callback holds a component reference and asks it for the widget on each call, so it does
    // nothing once Get() yields null.
    Platform::ComponentRef<PlayerInfo> self(this);
    // This listener is known by its path, its owner and the name "PlayerInfo". OnClose gives the
    // same three to remove it, so changing one here means changing it there.
    RedPointSystem::AddListener(Constant::RedPointPath::PlayerInfoEnter,
                                RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "PlayerInfo",
                                                                       [self](std::int32_t count) {
                                                                           if (auto* p = self.Get(); p && p->redPoint)
                                                                               p->redPoint->Refresh(count > 0 ? RedPointType::Point
                                                                                                              : RedPointType::None);
                                                                       }),
                                [] {
                                    // The user is fetched at each evaluation instead of being
                                    // captured, so the test gives false while there is no user
                                    // data.
                                    UserData* u = UserProxy::UserData();
                                    return u && u->CanUpgradeLevel();
                                });
}

// Undoes the subscriptions of OnOpen. The flag makes a close without a completed open, or a second
// close, do nothing.
void PlayerInfo::OnClose() {
    if (!_open) return;
    _open = false;
    // The user data may be gone by now; then only the red point listener is left to remove.
    if (UserData* user = UserProxy::UserData()) {
        user->RefreshNameEvent.RemoveListener(EventAction<>::ListenerType::Bind(this, &PlayerInfo::RefreshName));
        user->RefreshLevelEvent.RemoveListener(EventAction<>::ListenerType::Bind(this, &PlayerInfo::RefreshLevel));
    }
    // The empty body is never meant to run; this listener only carries the owner and name that
    // identify the one added in OnOpen.
    RedPointSystem::RemoveListener(Constant::RedPointPath::PlayerInfoEnter,
                                   RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "PlayerInfo",
                                                                          [](std::int32_t) {}));
}

void PlayerInfo::RefreshName() {
    if (nameText) nameText->SetText(UserProxy::UserName());
}

void PlayerInfo::RefreshLevel() {
    if (levelText) levelText->SetText(LevelText(UserProxy::UserLevel()));
}

// Creates the widget's nodes under the parent and fills its public pointers. OnInit reads
// backgroundButton, so the tap works only if OnInit runs after that pointer is set.
PlayerInfo& PlayerInfo::Build(GameObject& parent) {
    using namespace Platform;
    GameObject& root = UIBuild::Node(parent, "PlayerInfo");
    auto* info = root.AddComponent<PlayerInfo>();
    info->backgroundButton = &UIBuild::Widget<Button>(root, "BackGround");
    UIBuild::Widget<Image>(root, "BackGround");
    UIBuild::Widget<Image>(root, "Avatar");
    info->nameText = &UIBuild::Widget<Text>(root, "Name");
    // A typed name is shown as it stands, never read as markup.
    info->nameText->richText = false;
    info->levelText = &UIBuild::Widget<Text>(root, "Level");
    GameObject& badge = UIBuild::Node(root, "RedPoint");
    info->redPoint = badge.AddComponent<RedPoint>();
    info->redPoint->point = UIBuild::Node(badge, "Point").Ref();
    UIBuild::Widget<Image>(badge, "Point");
    // The badge starts without a point; the listener added in OnOpen turns it on for a count above
    // 0.
    info->redPoint->Refresh(RedPointType::None);
    return *info;
}

// ---- the level-up dialog ----

PlayerLevelCondition PlayerLevelCondition::Of(std::int64_t have, std::int64_t need) {
    // This branch also keeps the division below from dividing by zero.
    if (need <= 0) return {1.0f, Short(have), false};
    // Both numbers become floats first, as integer division would give 0 for any partial progress.
    // Have 150 of 200 gives a bar of 0.75, not met; 200 of 200 gives 1.0, met; 300 of 200 gives
    // 1.5, handed on without clamping.
    return {static_cast<float>(have) / static_cast<float>(need), Short(have) + "/" + Short(need), have >= need};
}

// "Upgrade", "FansAdd" and "ProfitAdd" must match the names under which RegisterTemplate binds the
// buttons. A renamed one would leave its button without its handler.
PlayerUpgradeUI::PlayerUpgradeUI() {
    RegisterClick("Background", [this] { Click_CloseButton(); });
    RegisterClick("Close", [this] { Click_CloseButton(); });
    RegisterClick("Upgrade", [this] { Click_UpgradeButton(); });
    RegisterClick("FansAdd", [this] { Click_FollowerAddIcon(); });
    RegisterClick("ProfitAdd", [this] { Click_ProfitAddIcon(); });
}

void PlayerUpgradeUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    // An upgrade click clears this flag and the result dialog's opening sets it again. Resetting
    // it here means a fresh opening starts unlocked, even if that callback did not come last time.
    _canClickUpgrade = true;
    RefreshDynamicUI();
    if (!nameInput) return;
    // Filled without notifying, so showing the current name does not count as typing and leaves
    // _inputChangeText alone.
    nameInput->SetTextWithoutNotify(UserProxy::UserName());
    // The flag keeps a repeated open from adding a second listener; OnClose clears it along with
    // the listeners.
    if (!_listening) {
        Platform::ComponentRef<PlayerUpgradeUI> self(this);
        nameInput->onValueChanged.AddListener([self](const std::string& text) {
            if (PlayerUpgradeUI* d = self.Get()) d->InputTextValueChange(text);
        });
        _listening = true;
    }
}

// Closing is where this class stores a typed name. The field's listeners go first, then the name
// is checked, and the base class closes last. RemoveAllListeners also drops value listeners that
// other code put on this field.
void PlayerUpgradeUI::OnClose(bool isShutdown, const std::any& userData) {
    if (nameInput && _listening) nameInput->onValueChanged.RemoveAllListeners();
    _listening = false;
    CheckAndSetUserName();
    ScaleDialog::OnClose(isShutdown, userData);
}

void PlayerUpgradeUI::Click_CloseButton() {
    // The same number as PlayerInfo::ClickSoundId, written out here, so changing that constant
    // does not change this sound.
    PlaySound(82000);
    Close();
}

// Only remembers the latest text. Nothing is checked per keystroke, so a half-typed name raises no
// toast.
void PlayerUpgradeUI::InputTextValueChange(const std::string& text) { _inputChangeText = text; }

void PlayerUpgradeUI::CheckAndSetUserName() {
    // An emptied or unchanged field leaves the name as it was.
    if (_inputChangeText.empty() || _inputChangeText == UserProxy::UserName()) return;
    const PlayerNameRule::Result r = PlayerNameRule::Check(_inputChangeText);
    // A refused name is dropped with a toast that explains why, and the stored name stays as it
    // was.
    if (!r.accepted) {
        GlobalToast::Toast(LocalizationUtils::GetString(r.tipKey, ""));
        return;
    }
    // The rule's own result is stored, not the raw text. The two can differ, so the result is
    // compared once more and a name that comes out equal to the current one is not written again.
    if (r.name != UserProxy::UserName()) UserProxy::UserName(r.name);
}

// Redraws the dialog from the user data, on opening and again after an upgrade. Without user data
// the old texts stay.
void PlayerUpgradeUI::RefreshDynamicUI() {
    UserData* user = UserProxy::UserData();
    if (!user) return;
    if (levelText) levelText->SetText(LevelText(user->GetLevel()));
    const bool top = user->IsMaxLevel();
    // At the highest level the button is hidden, which is why its colour and its two labels are
    // updated only in the branch below it.
    if (upgradeButton) upgradeButton->gameObject()->SetActive(!top);
    const std::int32_t platform = user->GetCurrentPlatFormLevel();
    // "+1" is fixed text and agrees with the po + 1 that Click_UpgradeButton reports. With a
    // maximum of 5, level 3 reads "Lv.3 Next +1" and level 5 just "Lv.5".
    if (platformText)
        platformText->SetText(platform == UserData::GetMaxPlatFormLevel()
                                  ? LevelText(platform)
                                  : LevelText(platform) + " <size=22><color=#6dff13>Next +1</color></size>");
    const std::int32_t staff = user->GetHireStaffUpperLimit(false);
    if (top) {
        if (staffText) staffText->SetText(std::to_string(staff));
    } else {
        // Passing true asks for the limit after the next level, false for the present one. With 10
        // now and 12 next, the text reads "10 Next +2".
        const std::int32_t next = user->GetHireStaffUpperLimit(true);
        if (staffText)
            staffText->SetText(std::to_string(staff) + " <size=22><color=#6dff13>Next +" + std::to_string(next - staff) +
                               "</color></size>");
        // The same test guards Click_UpgradeButton, so the look and the effect agree. The gray
        // button stays active and can be tapped, but the tap does nothing.
        const bool can = user->CanUpgradeLevel();
        SetActive(upgradeTextYellow, can);
        SetActive(upgradeTextGray, !can);
        if (upgradeImage) ImageExtension::SetSprite(*upgradeImage, ButtonAtlas, can ? "btn_yellow_108" : "btn_gray_108");
    }
    RefreshConditionUI();
}

// Draws the fans row and the profit row with one loop, so both follow the same rules. The present
// profit comes from the business proxy, while fans and both targets come from the user data.
void PlayerUpgradeUI::RefreshConditionUI() {
    UserData* user = UserProxy::UserData();
    if (!user) return;
    struct Row {
        PlayerLevelCondition c;
        ProgressLiner* bar;
        Platform::Text* text;
        Platform::GameObjectRef add, tick;
    };
    const Row rows[] = {{PlayerLevelCondition::Of(user->GetFans(), user->GetFansToUnlock()), fansBar, fansText, fansAdd, fansTick},
                        {PlayerLevelCondition::Of(ProfitPerSecond(), user->GetProfitToUnlock()), profitBar, profitText,
                         profitAdd, profitTick}};
    for (const Row& r : rows) {
        if (r.bar) r.bar->SetProgress(r.c.bar);
        if (r.text) r.text->SetText(r.c.text);
        // The add icon and the tick exclude each other. A row with no target counts as not met and
        // therefore shows the add icon.
        SetActive(r.add, !r.c.met);
        SetActive(r.tick, r.c.met);
    }
}

void PlayerUpgradeUI::Click_UpgradeButton() {
    UserData* user = UserProxy::UserData();
    // The flag blocks a second tap until the result dialog has opened; without it, quick taps
    // could raise several levels and queue several results.
    if (!_canClickUpgrade || !user || !user->CanUpgradeLevel()) return;
    PlaySound(UpgradeSoundId);
    _canClickUpgrade = false;
    // These values are read before UpgradeLevel runs, because afterwards they would describe the
    // new level and the old figures would be lost.
    const std::int32_t po = user->GetCurrentPlatFormLevel();
    const std::int32_t pm = UserData::GetMaxPlatFormLevel();
    const std::int32_t level = user->GetLevel();
    const std::int32_t oldCount = user->GetHireStaffUpperLimit(false);
    const std::int32_t newCount = user->GetHireStaffUpperLimit(true);
    Platform::ComponentRef<PlayerUpgradeUI> self(this);
    // The level is not raised yet, hence level + 1. The platform level is capped: with pm at 5, po
    // 3 gives 3 and 4, while po 5 gives 5 and 5, which makes the result dialog hide its platform
    // block.
    PlayerUpgradeRewardUI::OpenUI(level + 1, oldCount, newCount, po, po < pm ? po + 1 : pm, [self] {
        if (PlayerUpgradeUI* d = self.Get()) d->_canClickUpgrade = true;
    });
    user->UpgradeLevel();
    // Has to follow the upgrade, so that the dialog shows the new level and the conditions for the
    // one after it.
    RefreshDynamicUI();
}

void PlayerUpgradeUI::Click_FollowerAddIcon() { GlobalToast::Toast(LocalizationUtils::GetString(FansTipKey, ""), 0.0f, 600.0f); }

void PlayerUpgradeUI::Click_ProfitAddIcon() { GlobalToast::Toast(LocalizationUtils::GetString(ProfitTipKey, ""), 0.0f, 600.0f); }

namespace {

// Builds a bar whose own node is the background, with a "Fill" child for the progress.
// RegisterTemplate places the text, add icon and tick by paths such as "FansBar/Text", so the name
// passed here must match those paths.
ProgressLiner& BuildBar(GameObject& parent, const std::string& name) {
    using namespace Platform;
    GameObject& node = UIBuild::Node(parent, name);
    node.GetComponent<RectTransform>()->sizeDelta = {500.0f, 30.0f};
    auto* bar = node.AddComponent<ProgressLiner>();
    bar->progressBackGround = node.Ref();
    GameObject& fill = UIBuild::Node(node, "Fill");
    UIBuild::Widget<Image>(node, "Fill").type = Image::Type::Filled;
    bar->progressImage = fill.Ref();
    return *bar;
}

}  // namespace

// Registers the builder that creates the dialog's nodes and fills the form's pointers. The builder
// captures nothing and works only on the root and form it is given, so it can serve more than one
// instance.
void PlayerUpgradeUI::RegisterTemplate() {
    FormTemplates::Register<PlayerUpgradeUI>(
        UIFormType::PlayerUpgradeUI, std::string(AssetPath),
        [](GameObject& root, PlayerUpgradeUI& form) {
            using namespace Platform;
            GameObject& panel = ScaleDialog::BuildFrame(root, form);
            form.levelText = &UIBuild::Widget<Text>(panel, "Level");
            form.nameInput = &UIBuild::Widget<InputField>(panel, "NameInput");
            UIBuild::Widget<Image>(panel, "NameInput");
            // The field takes its limit from the same constant as the name rule, so the two cannot
            // drift apart.
            form.nameInput->characterLimit = static_cast<int>(PlayerNameRule::MaxLength);
            UIBuild::Bind(root, "NameInput", *form.nameInput);
            form.staffText = &UIBuild::Widget<Text>(panel, "Staff");
            form.fansBar = &BuildBar(panel, "FansBar");
            form.fansText = &UIBuild::Widget<Text>(panel, "FansBar/Text");
            form.profitBar = &BuildBar(panel, "ProfitBar");
            form.profitText = &UIBuild::Widget<Text>(panel, "ProfitBar/Text");
            form.upgradeButton = &UIBuild::Widget<Button>(panel, "Upgrade");
            form.upgradeImage = &UIBuild::Widget<Image>(panel, "Upgrade");
            UIBuild::Bind(root, "Upgrade", *form.upgradeButton);
            // Two labels with the same words lie under the button; RefreshDynamicUI shows the
            // yellow one when an upgrade is possible and the gray one otherwise.
            form.upgradeTextYellow = UIBuild::Node(panel, "Upgrade/TextYellow").Ref();
            UIBuild::Widget<Text>(panel, "Upgrade/TextYellow").SetText(LocalizationUtils::GetString(44, "Upgrade"));
            form.upgradeTextGray = UIBuild::Node(panel, "Upgrade/TextGray").Ref();
            UIBuild::Widget<Text>(panel, "Upgrade/TextGray").SetText(LocalizationUtils::GetString(44, "Upgrade"));
            auto& fansAdd = UIBuild::Widget<Button>(panel, "FansBar/Add");
            UIBuild::Widget<Image>(panel, "FansBar/Add");
            UIBuild::Bind(root, "FansAdd", fansAdd);
            // Keeps the button's whole object, so that hiding it for a met condition also takes
            // away the tap.
            form.fansAdd = fansAdd.gameObject()->Ref();
            form.fansTick = UIBuild::Node(panel, "FansBar/Tick").Ref();
            UIBuild::Widget<Image>(panel, "FansBar/Tick");
            auto& profitAdd = UIBuild::Widget<Button>(panel, "ProfitBar/Add");
            UIBuild::Widget<Image>(panel, "ProfitBar/Add");
            UIBuild::Bind(root, "ProfitAdd", profitAdd);
            form.profitAdd = profitAdd.gameObject()->Ref();
            form.profitTick = UIBuild::Node(panel, "ProfitBar/Tick").Ref();
            UIBuild::Widget<Image>(panel, "ProfitBar/Tick");
            form.platformText = &UIBuild::Widget<Text>(panel, "Platform");
        },
        "PlayerUpgradeUI");
}

// ---- the result dialog ----

PlayerUpgradeRewardUI::PlayerUpgradeRewardUI() {
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("Close", [this] { Close(); });
}

void PlayerUpgradeRewardUI::OpenUI(int level, int oldCount, int newCount, int streamingPlatformOldCount,
                                   int streamingPlatformNewCount, std::function<void()> openAction) {
    // Without a UI component nothing opens and openAction is not called, so a caller must not rely
    // on it for work that has to happen.
    if (!GameEntry::UI) return;
    UGUIParamsPtr bag = UGUIParams::Create(std::move(openAction), [] {});
    // The values travel in the bag as a snapshot. The dialog may open after the level has risen
    // and still shows the figures from before the upgrade. Each tag must be the one OnOpen reads.
    bag->AddValue(LevelTag, static_cast<std::int32_t>(level));
    bag->AddValue(OldCountTag, static_cast<std::int32_t>(oldCount));
    bag->AddValue(NewCountTag, static_cast<std::int32_t>(newCount));
    bag->AddValue(StreamingPlatformOldCountTag, static_cast<std::int32_t>(streamingPlatformOldCount));
    bag->AddValue(StreamingPlatformNewCountTag, static_cast<std::int32_t>(streamingPlatformNewCount));
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::PlayerUpgradeRewardUI, bag, true);
}

void PlayerUpgradeRewardUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    const UGUIParamsPtr& bag = Params();
    // Opened without a bag, the dialog keeps the texts and the platform block as they are.
    if (!bag) return;
    if (levelText) levelText->SetText(std::to_string(bag->GetIntParams(LevelTag)));
    if (oldCountText) oldCountText->SetText(std::to_string(bag->GetIntParams(OldCountTag)));
    if (newCountText) newCountText->SetText(std::to_string(bag->GetIntParams(NewCountTag)));
    const std::int32_t po = bag->GetIntParams(StreamingPlatformOldCountTag);
    const std::int32_t pn = bag->GetIntParams(StreamingPlatformNewCountTag);
    // Equal levels mean that the upgrade brought no platform gain, as with 5 and 5 at the cap, so
    // the whole block is hidden.
    SetActive(platformBlock, po != pn);
    if (oldPlatformText) oldPlatformText->SetText(LevelText(po));
    if (newPlatformText) newPlatformText->SetText(LevelText(pn));
}

// Registers the builder for the result dialog, which fills the pointers that OnOpen writes to.
void PlayerUpgradeRewardUI::RegisterTemplate() {
    FormTemplates::Register<PlayerUpgradeRewardUI>(
        UIFormType::PlayerUpgradeRewardUI, std::string(AssetPath),
        [](GameObject& root, PlayerUpgradeRewardUI& form) {
            using namespace Platform;
            GameObject& panel = ScaleDialog::BuildFrame(root, form);
            UIBuild::Widget<Text>(panel, "Title").SetText(LocalizationUtils::GetString(48, "Level up!"));
            form.levelText = &UIBuild::Widget<Text>(panel, "Level");
            form.oldCountText = &UIBuild::Widget<Text>(panel, "Staff/Old");
            form.newCountText = &UIBuild::Widget<Text>(panel, "Staff/New");
            // Both platform texts are created under this node, so switching platformBlock off
            // hides them together.
            GameObject& block = UIBuild::Node(panel, "Platform");
            form.platformBlock = block.Ref();
            form.oldPlatformText = &UIBuild::Widget<Text>(block, "Old");
            form.newPlatformText = &UIBuild::Widget<Text>(block, "New");
        },
        "PlayerUpgradeRewardUI");
}

}  // namespace QXGame
