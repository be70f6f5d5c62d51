// Input routing: which presses reach a widget, and why the others are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Widgets.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

// A canvas with a raycaster, a panel (with a canvas group) and a button with a label.
class InputRoutingTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        BuildScreen();
    }
    // Kept apart from SetUp because the table tests call it again after each Recreate. It zeroes
    // the click count and reassigns every pointer below, so nothing from the previous host is used
    // by mistake.
    void BuildScreen() {
        clicks = 0;
        canvas = GetScene().Create("Canvas").Get();
        canvas->AddComponent<Canvas>();
        raycaster = canvas->AddComponent<GraphicRaycaster>();
        // The node names form the path "Canvas/Panel/Confirm/Label", which ClickPath looks up and
        // the expected reasons quote; renaming a node means changing those texts too.
        panel = &UIBuild::Node(*canvas, "Panel");
        group = panel->AddComponent<CanvasGroup>();
        button = &UIBuild::Widget<Button>(*panel, "Confirm");
        // The surface that pointer hits land on. With its raycastTarget off, a press on the button
        // is refused as NotRaycastTarget.
        image = button->gameObject()->AddComponent<Image>();
        label = &UIBuild::Node(*button->gameObject(), "Label");
        button->onClick.AddListener([this] { ++clicks; });
    }

    GameObject* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    Image* image = nullptr;
    GameObject* label = nullptr;
    int clicks = 0;
};

// The label gets no click handler here, so a press on it has to climb to the button above. The
// object, the label and the path each add one click, which makes three.
TEST_F(InputRoutingTest, AClickReachesTheButtonAlsoThroughItsLabel) {
    EXPECT_TRUE(InputRouting::Click(button->gameObject()));
    EXPECT_TRUE(InputRouting::Click(label));
    EXPECT_TRUE(InputRouting::ClickPath("Canvas/Panel/Confirm/Label"));
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(InputRouting::CheckClick(button->gameObject()));
    EXPECT_EQ(clicks, 3) << "checking presses nothing";
}

// Each row starts from a screen that accepts clicks, then either spoils one condition or picks an
// object that cannot take the press, so the refusal can come only from that row.
TEST_F(InputRoutingTest, RefusedPressesSayWhy) {
    struct Case {
        const char* name;
        // Called after the screen is rebuilt. The lambdas read the fixture's members at that
        // moment, so they get the new button and panel even though the table is made once, before
        // the loop.
        std::function<GameObject*()> arrange;  // returns the object pressed
        InputRefusal refusal;
        // Only a part of the message, looked up with find, so a row can leave out the wording
        // around it.
        const char* reason;
    };
    // Two rows press something other than what the reason names: pressing the label of a button
    // that is not interactable reports the button's path, because the receiver is what refuses. A
    // button switched off gives the same refusal as one with `interactable` false, while the two
    // canvas group flags have a refusal each.
    const Case cases[] = {
        {"input switched off", [&] { GetHost().Input().SetEnabled(false); return button->gameObject(); },
         InputRefusal::InputDisabled, "input is switched off"},
        {"no object", [&]() -> GameObject* { return nullptr; }, InputRefusal::NodeMissing, "does not exist"},
        {"inactive parent", [&] { panel->SetActive(false); return button->gameObject(); },
         InputRefusal::NodeInactive, "'Canvas/Panel/Confirm' is not active in the hierarchy"},
        {"nothing takes clicks", [&] { return panel; }, InputRefusal::NoReceiver,
         "'Canvas/Panel' has nothing that takes a click"},
        {"button not interactable", [&] { button->interactable = false; return label; },
         InputRefusal::NotInteractable, "'Canvas/Panel/Confirm' is not interactable"},
        {"button switched off", [&] { button->SetEnabled(false); return button->gameObject(); },
         InputRefusal::NotInteractable, "is not interactable"},
        {"group lets hits through", [&] { group->blocksRaycasts = false; return button->gameObject(); },
         InputRefusal::CanvasGroupPassesRaycasts, "canvas group 'Canvas/Panel', which lets pointer hits pass"},
        {"group not interactable", [&] { group->interactable = false; return button->gameObject(); },
         InputRefusal::CanvasGroupNotInteractable, "canvas group 'Canvas/Panel', which is not interactable"},
        {"raycaster off", [&] { raycaster->SetEnabled(false); return button->gameObject(); },
         InputRefusal::RaycasterOff, "the raycaster of canvas 'Canvas' is switched off"},
        {"own canvas without raycaster",
         [&] {
             // The nearest canvas decides. Once the panel has its own, the raycaster on the root
             // canvas no longer serves the button below it, hence NoRaycaster although "Canvas"
             // still has one.
             panel->AddComponent<Canvas>()->overrideSorting = true;
             return button->gameObject();
         },
         InputRefusal::NoRaycaster, "the canvas 'Canvas/Panel' of 'Canvas/Panel/Confirm' has no raycaster"},
        {"on no canvas",
         [&] {
             // No parent here has a canvas. The refusal is the same as in the row before, so only
             // the reason text tells the two apart.
             GameObject& loose = UIBuild::Node(*GetScene().Create("Loose").Get(), "Button");
             loose.AddComponent<Button>();
             return &loose;
         },
         InputRefusal::NoRaycaster, "'Loose/Button' is on no canvas"},
        {"image not a raycast target", [&] { image->raycastTarget = false; return button->gameObject(); },
         InputRefusal::NotRaycastTarget, "shows nothing that pointer hits land on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row, because switches such as disabled input or an inactive panel
        // would otherwise carry over. It has to come before BuildScreen, which creates its objects
        // in the current scene.
        Recreate(Testing::TestHostOptions());
        BuildScreen();
        GameObject* pressed = c.arrange();
        const InputResult r = InputRouting::Click(pressed);
        EXPECT_FALSE(r.Accepted());
        EXPECT_EQ(r.refusal, c.refusal) << InputRefusalName(r.refusal) << ": " << r.reason;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        // Catches a press that is reported as refused but still fires the listener.
        EXPECT_EQ(clicks, 0);
    }
}

// A second screen drawn over the first (a dialog with a full-screen mask): what it covers takes
// no press, unless its mask lets the hit through.
TEST_F(InputRoutingTest, APressUnderAHigherCanvasThatCatchesHitsIsRefused) {
    // Hands out every part of the dialog so that a row can change just one of them.
    struct Cover {
        GameObject* root = nullptr;
        Canvas* canvas = nullptr;
        GraphicRaycaster* raycaster = nullptr;
        GameObject* mask = nullptr;
        Image* image = nullptr;
    };
    auto build = [&] {
        Cover c;
        c.root = GetScene().Create("Dialog").Get();
        // Gives the root a size for the mask to stretch to; the mask then measures 1080 by 2340
        // and lies over the button.
        c.root->AddComponent<RectTransform>()->sizeDelta = {1080.0f, 2340.0f};
        c.canvas = c.root->AddComponent<Canvas>();
        // Above the first canvas, which keeps its default order; the rows with -1 and 0 show that
        // lower and equal orders do not cover.
        c.canvas->sortingOrder = 10;
        c.raycaster = c.root->AddComponent<GraphicRaycaster>();
        c.mask = &UIBuild::Node(*c.root, "Mask");
        c.mask->GetComponent<RectTransform>()->Stretch();
        c.image = c.mask->AddComponent<Image>();
        return c;
    };
    struct Case {
        const char* name;
        std::function<void(Cover&)> arrange;
        // True expects Covered and no click, false expects an accepted press and exactly one
        // click.
        bool refused;
    };
    // The first three rows leave the mask catching hits, and the others each take away one thing
    // covering needs: the raycast target, the image, the active state, the raycaster, the group's
    // blocking, the higher order or the area over the button. In the last row the mask is moved
    // 2000 to the right; being 1080 wide, it starts about 1460 from the centre and misses the
    // button.
    const Case cases[] = {
        {"a full-screen mask above", [](Cover&) {}, true},
        {"a mask of its own canvas group that blocks", [](Cover& c) { c.mask->AddComponent<CanvasGroup>(); }, true},
        {"a nested canvas drawing with the order above",
         [](Cover& c) { UIBuild::Node(*c.mask, "Inner").AddComponent<Canvas>(); }, true},
        {"the mask is not a raycast target", [](Cover& c) { c.image->raycastTarget = false; }, false},
        {"the mask's image is switched off", [](Cover& c) { c.image->SetEnabled(false); }, false},
        {"the mask is hidden", [](Cover& c) { c.mask->SetActive(false); }, false},
        {"its raycaster is off (a dialog closing)", [](Cover& c) { c.raycaster->SetEnabled(false); }, false},
        {"its canvas group lets hits through",
         [](Cover& c) { c.root->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"it is drawn below", [](Cover& c) { c.canvas->sortingOrder = -1; }, false},
        {"it is drawn at the same order", [](Cover& c) { c.canvas->sortingOrder = 0; }, false},
        {"the mask has no size",
         [](Cover& c) {
             // With both anchors on one point the parent's size no longer counts, as (0.5 - 0.5) *
             // 1080 = 0, so the stretched mask shrinks to nothing.
             auto* rect = c.mask->GetComponent<RectTransform>();
             rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
         },
         false},
        {"the mask is squashed to nothing", [](Cover& c) { c.mask->SetLocalScale({0.0f, 0.0f, 1.0f}); }, false},
        {"the mask is beside the button", [](Cover& c) { c.mask->SetLocalPosition({2000.0f, 0.0f, 0.0f}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate(Testing::TestHostOptions());
        BuildScreen();
        Cover cover = build();
        c.arrange(cover);
        // Asks about the button while the press goes to its label, and both must give the same
        // answer. Since the check comes first, the count of one click below would also expose a
        // check that pressed.
        const InputResult check = InputRouting::CheckClick(button->gameObject());
        const InputResult r = InputRouting::Click(label);
        EXPECT_EQ(check.refusal, r.refusal);
        if (c.refused) {
            EXPECT_EQ(r.refusal, InputRefusal::Covered) << InputRefusalName(r.refusal) << ": " << r.reason;
            // The closing quote is left out after "Mask" so that a child of the mask, such as
            // "Dialog/Mask/Inner", is accepted as the covering object too.
            EXPECT_NE(r.reason.find("'Canvas/Panel/Confirm/Label' is covered by 'Dialog/Mask"), std::string::npos)
                << r.reason;
            EXPECT_EQ(clicks, 0);
        } else {
            EXPECT_TRUE(r.Accepted()) << r.reason;
            EXPECT_EQ(clicks, 1);
        }
    }
    // A widget on the covering canvas itself is reached as ever.
    Recreate(Testing::TestHostOptions());
    BuildScreen();
    Cover cover = build();
    // Sits under the mask on the dialog's own canvas, so the mask that covers the first screen
    // does not count as covering it. The image added next gives hits something to land on.
    auto& ok = UIBuild::Widget<Button>(*cover.mask, "Ok");
    ok.gameObject()->AddComponent<Image>();
    EXPECT_TRUE(InputRouting::Click(ok.gameObject()));
}

TEST_F(InputRoutingTest, GroupsIgnoringTheirParentsAndPlainClickListeners) {
    // A group that ignores its parents lifts the parents' refusal for what is under it.
    group->interactable = false;
    // This group is nearer to the button than the panel's, so the search for refusing groups ends
    // here and the panel's flag is not applied.
    button->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(InputRouting::Click(button->gameObject()));
    EXPECT_EQ(clicks, 1);

    // Plain click listeners (an image tap) do not obey a group's interactable flag, only its
    // raycast blocking.
    struct Tap : Component, IPointerClickHandler {
        int taps = 0;
        // The object that routing passes to the handler; for a direct press it is the icon itself.
        GameObject* pressed = nullptr;
        void OnPointerClick(GameObject& p) override {
            ++taps;
            pressed = &p;
        }
    };
    // Placed under the panel, beside the button, so the button's group does not shield it and the
    // panel's `interactable` flag, still false, applies to it.
    GameObject& icon = UIBuild::Node(*panel, "Icon");
    auto* tap = icon.AddComponent<Tap>();
    icon.AddComponent<Image>();
    EXPECT_TRUE(InputRouting::Click(&icon));
    EXPECT_EQ(tap->taps, 1);
    EXPECT_EQ(tap->pressed, &icon);
    // Now the hit itself passes through the panel's group, so the listener is not reached and its
    // count stays at one.
    group->blocksRaycasts = false;
    EXPECT_EQ(InputRouting::Click(&icon).refusal, InputRefusal::CanvasGroupPassesRaycasts);
    EXPECT_EQ(tap->taps, 1);
}

TEST_F(InputRoutingTest, SlidersAndInputFieldsGoThroughTheSameChecks) {
    auto& slider = UIBuild::Widget<Slider>(*panel, "Volume");
    // Starts outside the values used here, so a listener that never ran cannot look like a match.
    float heard = -1.0f;
    slider.onValueChanged.AddListener([&](float v) { heard = v; });
    EXPECT_TRUE(InputRouting::SetSliderValue(slider.gameObject(), 0.25f));
    EXPECT_FLOAT_EQ(heard, 0.25f);
    // The button takes clicks but has no slider, so each kind of input looks for its own kind of
    // receiver.
    EXPECT_EQ(InputRouting::SetSliderValue(button->gameObject(), 0.5f).refusal, InputRefusal::NoReceiver);

    auto& field = UIBuild::Widget<InputField>(*panel, "Name");
    std::string log;
    field.onValueChanged.AddListener([&](const std::string& t) { log += "changed:" + t + " "; });
    field.onEndEdit.AddListener([&](const std::string& t) { log += "end:" + t; });
    // Submitting sets the text first and ends the editing after it, which gives the order in the
    // log, and it leaves the field without focus.
    EXPECT_TRUE(InputRouting::SubmitText(field.gameObject(), "Mia"));
    EXPECT_EQ(log, "changed:Mia end:Mia");
    EXPECT_FALSE(field.IsFocused());
    // A read-only field is refused as NotInteractable before its text is touched, so "Mia" stays.
    field.readOnly = true;
    EXPECT_EQ(InputRouting::SubmitText(field.gameObject(), "Zoe").refusal, InputRefusal::NotInteractable);
    EXPECT_EQ(field.GetText(), "Mia");

    // Unlike the plain click listener above, a slider does obey the group's flag; its value stays
    // at 0.25 because the refusal comes before the write.
    group->interactable = false;
    EXPECT_EQ(InputRouting::SetSliderValue(slider.gameObject(), 0.75f).refusal,
              InputRefusal::CanvasGroupNotInteractable);
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
}

// A tap is held back until the next frame and then shows for that frame alone: nothing before the
// first step, pressed after it, gone after the second. Input is switched off to show that this
// does not depend on the press being accepted.
TEST_F(InputRoutingTest, EveryTapShowsInTheNextFrame) {
    GetHost().Input().SetEnabled(false);
    EXPECT_FALSE(InputRouting::Click(button->gameObject()));
    PointerState* pointer = PointerState::Current();
    // Stops the test here, as the lines below dereference the pointer.
    ASSERT_NE(pointer, nullptr);
    EXPECT_FALSE(pointer->PressedThisFrame()) << "not before the next frame";
    StepFrames(1);
    EXPECT_TRUE(pointer->PressedThisFrame()) << "a refused tap still touched the screen";
    StepFrames(1);
    EXPECT_FALSE(pointer->PressedThisFrame());
}

}  // namespace
}  // namespace QXGame::Platform
