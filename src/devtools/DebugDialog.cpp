/*
 * Shows the debug command table as a tabbed panel of pooled buttons. BuildLayout makes the nodes
 * and fills the component refs, OnInit then hangs the click listeners on them, and OnOpen fills
 * the panel for the current tab. A click on a command button runs the closure given to SetButton,
 * which leads to OnCommand; that passes the input text to the command and then redraws the info
 * text and the buttons. The current tab is a static member shared by all instances, while the
 * button list belongs to one form and holds pointers to cells taken from its pool.
 */
#include "devtools/DebugDialog.h"

#include <fmt/format.h>

#include "devtools/SaveDataPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"
#include "ui/UIFormType.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;
using Platform::GameObject;

// ---- one command's button ----

std::string DebugCommandButton::NodeName(std::string_view commandName) {
    std::string name;
    // Each listed character becomes one underscore, so the length stays the same:
    // "Left10s\nToNextDay" gives "Left10s_ToNextDay". Double quotes are replaced as well.
    for (char c : commandName) name += (c == ' ' || c == '\n' || c == '/' || c == '"') ? '_' : c;
    return name;
}

DebugCommandButton& DebugCommandButton::Build(GameObject& node) {
    auto* self = node.AddComponent<DebugCommandButton>();
    self->image = &UIBuild::Widget<Platform::Image>(node, "");
    self->button = &UIBuild::Widget<Platform::Button>(node, "");
    self->text = &UIBuild::Widget<Platform::Text>(node, "Text");
    if (auto* rect = node.GetComponent<Platform::RectTransform>()) rect->sizeDelta = {160.0f, 80.0f};
    Platform::ComponentRef<DebugCommandButton> ref(self);
    // The listener is added once per cell and looks up _clickAction at click time, so a reused
    // cell gets new behaviour from SetButton without a second listener. The ref makes a click do
    // nothing once the component is gone.
    self->button.Get()->onClick.AddListener([ref] {
        if (DebugCommandButton* b = ref.Get(); b && b->_clickAction) b->_clickAction();
    });
    return *self;
}

void DebugCommandButton::SetButton(const CommandData& data, std::function<void()> clickAction) {
    // Keeps a pointer, not a copy, so the command must stay at the same address for as long as the
    // button shows it.
    _commandData = &data;
    _clickAction = std::move(clickAction);
    RefreshUI();
}

std::string DebugCommandButton::Label(const CommandData& data) {
    if (!data.Info) return data.Name;
    std::string info;
    try {
        info = data.Info();
    } catch (...) {
        // A throwing status callback leaves the coloured line empty but keeps the line break, so
        // the name stays on the second line.
        info.clear();
    }
    return "<color=#70a1ff>" + info + "</color>\n" + data.Name;
}

void DebugCommandButton::RefreshUI() {
    if (!_commandData) return;
    if (Platform::Text* t = text.Get()) t->SetText(Label(*_commandData));
    // Grey means the command has no state; otherwise green stands for true and red for false.
    if (Platform::Image* i = image.Get())
        i->SetColor(!_commandData->State ? NormalColor : _commandData->State() ? SelectedColor : DisabledColor);
}

// ---- the panel ----

void DebugDialog::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    // The listeners capture a ref instead of `this`, so each one checks that the form still exists
    // before using it.
    Platform::ComponentRef<DebugDialog> self(this);
    if (Platform::Button* b = backGroundButton.Get())
        b->onClick.AddListener([self] {
            if (DebugDialog* d = self.Get()) d->Close();
        });
    if (Platform::Button* b = leftArrowButton.Get())
        b->onClick.AddListener([self] {
            if (DebugDialog* d = self.Get()) d->Click_Arrow(true);
        });
    if (Platform::Button* b = rightArrowButton.Get())
        b->onClick.AddListener([self] {
            if (DebugDialog* d = self.Get()) d->Click_Arrow(false);
        });
    if (Platform::Button* b = archiveButton.Get())
        b->onClick.AddListener([self] {
            DebugDialog* d = self.Get();
            SaveDataPanel* panel = d ? d->saveDataPanel.Get() : nullptr;
            if (panel) panel->gameObject()->SetActive(!panel->gameObject()->ActiveSelf());
        });
}

void DebugDialog::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // The archive panel starts hidden on every open, even if it was left showing.
    if (SaveDataPanel* panel = saveDataPanel.Get()) panel->gameObject()->SetActive(false);
    RefreshCommandButtons(_currentDebugType);
    RefreshInfoText();
}

void DebugDialog::Click_Arrow(bool isLeft) {
    // Steps one tab and wraps at both ends: with N tabs, right from N-1 gives N and becomes 0, and
    // left from 0 gives -1 and becomes N-1.
    std::int32_t tab = static_cast<std::int32_t>(_currentDebugType) + (isLeft ? -1 : 1);
    if (tab >= DebugHandler::DebugTypeCount) tab = 0;
    if (tab < 0) tab = DebugHandler::DebugTypeCount - 1;
    RefreshCommandButtons(static_cast<DebugHandler::DebugType>(tab));
}

void DebugDialog::RefreshCommandButtons(DebugHandler::DebugType tab) {
    _currentDebugType = tab;
    if (Platform::Text* t = titleText.Get()) t->SetText("Command Panel - " + DebugHandler::DebugTypeName(tab));
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    // The old cells must go back before the list is cleared, since the list is what tells us which
    // ones are out.
    if (pool)
        for (DebugCommandButton* b : debugCommandButtons) pool->DeSpawn(0, b);
    debugCommandButtons.clear();
    GameObject* parent = buttonPanelContent.Get();
    // Checked after the clear, so without a pool or parent the list is left empty and holds no
    // stale pointers.
    if (!pool || !parent) return;
    for (const CommandData& data : DebugHandler::Instance().CommandDatas) {
        if (data.DebugType != static_cast<std::int32_t>(tab)) continue;
        DebugCommandButton* button = pool->Spawn<DebugCommandButton>(0, parent);
        if (!button) continue;
        Platform::ComponentRef<DebugDialog> self(this);
        // Points into CommandDatas, so that table must not grow or be reordered while buttons are
        // bound to it.
        const CommandData* command = &data;
        button->SetButton(data, [self, command] {
            if (DebugDialog* d = self.Get()) d->OnCommand(*command);
        });
        button->gameObject()->SetName(DebugCommandButton::NodeName(data.Name));
        // The list size before the push is this button's position: the first gets 0, the second 1.
        // Setting it keeps the grid in table order whichever cell the pool hands out.
        button->gameObject()->SetSiblingIndex(static_cast<int>(debugCommandButtons.size()));
        debugCommandButtons.push_back(button);
    }
}

void DebugDialog::OnCommand(const CommandData& data) {
    // The text is copied before the action runs, because the action may close the panel that owns
    // the field.
    const std::string argument = inputField.Get() ? inputField.Get()->GetText() : std::string();
    Platform::ComponentRef<DebugDialog> self(this);
    if (data.Action) data.Action(argument);
    // The command may have closed the panel (and so destroyed nothing: forms are pooled, but
    // its buttons may have gone back to the pool).
    if (!self.Get()) return;
    RefreshInfoText();
    // Every button of the tab is redrawn, since one command can change the state or status that
    // another displays.
    RefreshAllCommandButtons();
}

void DebugDialog::RefreshInfoText() {
    if (Platform::Text* t = infoText.Get()) t->SetText(DebugHandler::Instance().GetInfoText());
}

void DebugDialog::RefreshAllCommandButtons() {
    for (DebugCommandButton* b : debugCommandButtons) b->RefreshUI();
}

void DebugDialog::RegisterTemplate() {
    FormTemplates::Register<DebugDialog>(UIFormType::DebugDialog, std::string(AssetPath), BuildLayout, "DebugDialog");
}

void DebugDialog::BuildLayout(GameObject& root, DebugDialog& form) {
            using namespace Platform;
            form.backGroundButton = &UIBuild::Widget<Button>(root, "Background");
            // Black at 0.6 opacity dims what lies behind the panel; the button of the same name
            // closes the form.
            UIBuild::Widget<Image>(root, "Background").SetColor(Color{0.0f, 0.0f, 0.0f, 0.6f});
            GameObject& panel = UIBuild::Node(root, "Panel");
            UIBuild::Widget<Image>(panel, "");
            form.titleText = &UIBuild::Widget<Text>(panel, "Title");
            form.leftArrowButton = &UIBuild::Widget<Button>(panel, "LeftArrow");
            UIBuild::Widget<Image>(panel, "LeftArrow");
            form.rightArrowButton = &UIBuild::Widget<Button>(panel, "RightArrow");
            UIBuild::Widget<Image>(panel, "RightArrow");
            auto& input = UIBuild::Widget<InputField>(panel, "Input");
            UIBuild::Widget<Image>(panel, "Input");
            form.inputField = &input;
            form.infoText = &UIBuild::Widget<Text>(panel, "Info");
            form.buttonPanelContent = UIBuild::Node(panel, "Commands").Ref();
            form.archiveButton = &UIBuild::Widget<Button>(panel, "Archive");
            UIBuild::Widget<Image>(panel, "Archive");
            UIBuild::Widget<Text>(panel, "Archive/Text").SetText("Archives");
            form.saveDataPanel = &SaveDataPanel::Build(UIBuild::Node(panel, "SaveDataPanel"));
            form.attachParentPrefabPool = &UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            // RefreshCommandButtons spawns and returns cells by template index 0, so the command
            // button has to remain the first template added.
            form.attachParentPrefabPool.Get()->AddTemplate("DebugCommandButton",
                                                           [](GameObject& cell) { DebugCommandButton::Build(cell); });
            // The binding names are separate from the node names: the node LeftArrow is bound as
            // Left, and Background as Close. The refs dereferenced here must already have been set
            // above.
            UIBuild::Bind(root, "Input", input);
            UIBuild::Bind(root, "Left", *form.leftArrowButton.Get());
            UIBuild::Bind(root, "Right", *form.rightArrowButton.Get());
            UIBuild::Bind(root, "Archive", *form.archiveButton.Get());
            UIBuild::Bind(root, "Close", *form.backGroundButton.Get());
}

}  // namespace QXGame
