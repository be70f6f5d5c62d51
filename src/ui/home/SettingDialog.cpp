/*
 * Shows the settings switches and links and carries out their taps. The constructor describes the
 * entries as data, and init spawns a cell for each and hands it a copy. A tap runs the entry's
 * action; a switch then reads its state back through StateFunc, so the knob shows the state that
 * resulted and not merely that a tap happened. Music and sound take their state from
 * SoundExtension, vibration from the stored flag. The switch actions are static and need no open
 * dialog.
 */
#include "ui/home/SettingDialog.h"

#include <charconv>

#include "core/audio/SoundExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/media/SoundComponent.h"
#include "platform/resources/ConfigStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/ButtonWithScale.h"
#include "ui/widgets/WebPage.h"

namespace QXGame {

using Platform::GameObject;

void SetTextLocal(Platform::Text* text, const std::string& localKey) {
    if (!text) return;
    int32_t key = 0;
    const char* first = localKey.data();
    const char* last = first + localKey.size();
    auto [end, ec] = std::from_chars(first, last, key);
    // The whole string must parse. "196" is looked up as key 196, while "12a" stops at the "a" and
    // is shown as written, as is a number too large for int32_t.
    const bool isKey = !localKey.empty() && ec == std::errc() && end == last;
    text->SetText(isKey ? LocalizationUtils::GetString(key, "") : localKey);
}

// ---------------------------------------------------------------------------------------------

namespace {

// What both cells do on Init: name the object after the entry, make the button run the cell's
// click (replacing any handler an earlier Init left) and set the label.
template <class Cell>
void InitCell(Cell& cell, Platform::Button* button, Platform::Text* text, const SettingButtonData& data) {
    cell.gameObject()->SetName(data.Name);
    if (button) {
        button->onClick.RemoveAllListeners();
        // The button's handler may be called after the cell is gone, so it goes through a
        // reference and then does nothing.
        Platform::ComponentRef<Cell> self(&cell);
        button->onClick.AddListener([self] {
            if (Cell* c = self.Get()) c->OnClick();
        });
    }
    SetTextLocal(text, data.InfoLocalKey);
}

}  // namespace

void StateSwitchButtonCell::Init(SettingButtonData data) {
    // Moved first, so everything below must read the member; the parameter no longer holds the
    // entry.
    _settingButtonData = std::move(data);
    InitCell(*this, button, text, _settingButtonData);
    // The entry's Name also picks the sprite: "music" becomes "icon_music". Renaming an entry
    // therefore needs a sprite of the matching name in the atlas.
    if (icon) ImageExtension::SetSprite(*icon, AtlasID::SettingDialog, "icon_" + _settingButtonData.Name);
    RefreshUI();
}

void StateSwitchButtonCell::OnClick() {
    // The action runs outside code that may remove this cell, so the refresh goes through a
    // reference taken beforehand.
    Platform::ComponentRef<StateSwitchButtonCell> self(this);
    if (_settingButtonData.ClickAction) _settingButtonData.ClickAction();
    if (StateSwitchButtonCell* still = self.Get()) still->RefreshUI();
}

bool StateSwitchButtonCell::IsOn() const {
    // The short circuit also keeps an empty StateFunc from being called, which would throw.
    return !_settingButtonData.StateFunc || _settingButtonData.StateFunc();
}

// On puts the knob at x = 34 and hides the off picture; off puts it at -34 and shows the picture.
// Only the current state counts, so repeated calls do no harm.
void StateSwitchButtonCell::RefreshUI() {
    const bool on = IsOn();
    if (GameObject* off = offBackground.Get()) off->SetActive(!on);
    if (GameObject* k = knob.Get()) Platform::SetAnchoredPosition(*k, {on ? KnobX : -KnobX, 0.0f});
}

void SettingButtonCell::Init(SettingButtonData data) {
    _settingButtonData = std::move(data);
    InitCell(*this, button, text, _settingButtonData);
}

void SettingButtonCell::OnClick() {
    // An entry may come without an action, and calling an empty std::function would throw.
    if (_settingButtonData.ClickAction) _settingButtonData.ClickAction();
}

// ---------------------------------------------------------------------------------------------

namespace {

// With no settings store the caller's default is the answer, the same as for a key never written.
bool StoredFlag(std::string_view key, bool defaultValue) {
    return GameEntry::Setting ? GameEntry::Setting->GetBool(key, defaultValue) : defaultValue;
}

// Saves at once, so a switch needs no later step such as closing the dialog. With no store the
// value is dropped.
void StoreFlag(std::string_view key, bool value) {
    if (!GameEntry::Setting) return;
    GameEntry::Setting->SetBool(key, value);
    GameEntry::Setting->Save();
}

void MuteGroups(std::initializer_list<std::string_view> groups, bool muted) {
    if (!GameEntry::Sound) return;
    for (std::string_view g : groups) SoundExtension::Mute(*GameEntry::Sound, g, muted);
}

}  // namespace

void SettingDialog::SwitchMusic() {
    // Worked out once, before anything changes, so the stored flag and the sound groups get the
    // same value. Asking again between the two steps could give the opposite answer.
    const bool muted = !SoundExtension::IsMusicMute();
    StoreFlag(Constant::Setting::MusicMuted, muted);
    MuteGroups({"Music"}, muted);
}

void SettingDialog::SwitchSound() {
    const bool muted = !SoundExtension::IsSoundMute();
    StoreFlag(Constant::Setting::SoundMuted, muted);
    // One switch governs three groups. A new group of effects has to be added here, or it keeps
    // playing while the switch shows off.
    MuteGroups({"Sound", "UISound", "Dubbing"}, muted);
}

// The flag means muted, so it is the reverse of what the switch shows. With nothing stored it
// reads true and the switch is off; the first tap stores false and the switch turns on. The
// entry's StateFunc must use the same default: with false there, the switch would show on at first
// and the first tap would change nothing visible.
void SettingDialog::SwitchVibration() {
    // Vibration stays off until the player switches it on.
    StoreFlag(Constant::Setting::VibrationMuted, !StoredFlag(Constant::Setting::VibrationMuted, true));
}

// A missing configuration or entry gives an empty address, which is still passed on, and the
// result is whatever WebPage::Open makes of it.
bool SettingDialog::OpenConfiguredPage(std::string_view configName) {
    const std::string url = GameEntry::Config ? GameEntry::Config->GetString(configName, "") : std::string();
    return WebPage::Open(url);
}

SettingDialog::SettingDialog() {
    // The actions call static functions and capture nothing, so the copies held by the cells don't
    // depend on this dialog. None of the labels is a number, so SetTextLocal shows them as
    // written.
    _stateDatas = {
        {"music", [] { SwitchMusic(); }, "Music", [] { return !SoundExtension::IsMusicMute(); }},
        {"sound", [] { SwitchSound(); }, "Sound", [] { return !SoundExtension::IsSoundMute(); }},
        {"vibration", [] { SwitchVibration(); }, "Vibrator",
         [] { return !StoredFlag(Constant::Setting::VibrationMuted, true); }},
    };
    // The links leave StateFunc empty, which is fine because SettingButtonCell never reads it.
    _normalDatas = {
        {"EULA", [] { OpenConfiguredPage(Constant::Config::Link_LicenceAgreement); }, "EULA", {}},
        {"Privacy Policy", [] { OpenConfiguredPage(Constant::Config::Link_PrivacyPolicy); }, "Privacy Policy", {}},
    };
}

void SettingDialog::OnInit(const std::any& userData) {
    ScaleDialog::OnInit(userData);
    if (attachParentPrefabPool) {
        for (const SettingButtonData& data : _stateDatas) {
            // The 0 here and the 1 below stand for the templates in the order RegisterTemplate
            // adds them, so the indexes and the AddTemplate calls must change together.
            if (auto* cell = attachParentPrefabPool->Spawn<StateSwitchButtonCell>(0, stateParent.Get())) {
                cell->Init(data);
                // A cell that fails to spawn is left out, so a position in this list matches the
                // entry's position only when all spawns succeed.
                _switchCells.push_back(cell);
            }
        }
        for (const SettingButtonData& data : _normalDatas) {
            if (auto* cell = attachParentPrefabPool->Spawn<SettingButtonCell>(1, normalParent.Get())) {
                cell->Init(data);
                _linkCells.push_back(cell);
            }
        }
    }
    Platform::ComponentRef<SettingDialog> self(this);
    // Shared by the close button and the dimmed background, so a tap beside the panel closes the
    // dialog with the same sound.
    auto close = [self] {
        if (SettingDialog* d = self.Get()) d->OnClick_CloseButton();
    };
    if (closeButton) closeButton->onClick.AddListener(close);
    if (backgroundButton) backgroundButton->onClick.AddListener(close);
    if (versionText) {
        Platform::Host* host = Platform::Host::Current();
        // Without a host the label reads just "Version:".
        versionText->SetText("Version:" + (host ? host->Device().applicationVersion : std::string()));
    }
}

void SettingDialog::OnClick_CloseButton() {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, ClickSoundId);
    Close();
}

void SettingDialog::RegisterTemplate() {
    FormTemplates::Register<SettingDialog>(
        UIFormType::SettingUI, std::string(AssetPath),
        [](GameObject& root, SettingDialog& form) {
            using namespace Platform;
            form.backgroundButton = &UIBuild::Widget<Button>(root, "Background");
            UIBuild::Widget<Image>(root, "Background").SetColor(Color{0.0f, 0.0f, 0.0f, 0.7f});
            GameObject& panel = UIBuild::Node(root, "panel");
            form.panel = panel.Ref();
            form.closeButton = &UIBuild::Widget<ButtonWithScale>(panel, "Close");
            UIBuild::Widget<Image>(panel, "Close");
            form.stateParent = UIBuild::Node(panel, "Switches").Ref();
            form.normalParent = UIBuild::Node(panel, "Links").Ref();
            form.versionText = &UIBuild::Widget<Text>(panel, "Version");
            // The pool sits on the root, while its cells are spawned under the Switches and Links
            // nodes made above.
            form.attachParentPrefabPool = &UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            form.attachParentPrefabPool->AddTemplate("StateSwitchButtonCell", [](GameObject& cell) {
                auto* c = cell.AddComponent<StateSwitchButtonCell>();
                UIBuild::Widget<Image>(cell, "Background");
                c->button = &UIBuild::Widget<Button>(cell, "Background");
                // RefreshUI turns this node on only for the off state; the on look is the plain
                // Background.
                c->offBackground = UIBuild::Node(cell, "Background/Off").Ref();
                UIBuild::Widget<Image>(cell, "Background/Off");
                c->knob = UIBuild::Node(cell, "Background/Knob").Ref();
                UIBuild::Widget<Image>(cell, "Background/Knob");
                c->text = &UIBuild::Widget<Text>(cell, "Label");
                c->icon = &UIBuild::Widget<Image>(cell, "Icon");
                // The icon lies outside the button's node, so it must let taps through instead of
                // catching them.
                c->icon->raycastTarget = false;
            });
            form.attachParentPrefabPool->AddTemplate("SettingButtonCell", [](GameObject& cell) {
                auto* c = cell.AddComponent<SettingButtonCell>();
                UIBuild::Widget<Image>(cell, "Button");
                c->button = &UIBuild::Widget<ButtonWithScale>(cell, "Button");
                c->text = &UIBuild::Widget<Text>(cell, "Button/Label");
            });
        },
        "SettingDialog");
}

}  // namespace QXGame
