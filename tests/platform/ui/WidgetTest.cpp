// The widgets' own state: toggle groups, sliders, input fields, texts, images, rectangles and
// scroll views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;

class WidgetTest : public Testing::HostFixture {
protected:
    // Creates the object on first use and returns the same one afterwards, so everything a test
    // builds shares one root. Call it only after SetUp, when the scene exists.
    GameObject& Root() {
        if (!_root) _root = GetScene().Create("Screen").Get();
        return *_root;
    }
    // Three toggles in one group, each logging "<name>=<on>".
    std::vector<Toggle*> Tabs(ToggleGroup& group) {
        std::vector<Toggle*> tabs;
        for (const char* name : {"A", "B", "C"}) {
            auto& t = UIBuild::Widget<Toggle>(Root(), std::string("Tabs/") + name);
            // Joins the group before the listener is added, so the log holds only what happens
            // after the set-up.
            t.SetGroup(&group);
            // Capturing the bare pointer is enough, as the names are string literals that live as
            // long as the program.
            t.onValueChanged.AddListener([this, name](bool on) { log.Add(std::string(name) + (on ? "=on" : "=off")); });
            tabs.push_back(&t);
        }
        return tabs;
    }
    EventLog log;

private:
    GameObject* _root = nullptr;
};

TEST_F(WidgetTest, AToggleGroupKeepsOneOn) {
    auto& group = *UIBuild::Node(Root(), "Tabs").AddComponent<ToggleGroup>();
    auto tabs = Tabs(group);
    // Calls the handler directly and so bypasses input routing; that is why these tests need no
    // canvas or raycaster.
    tabs[0]->OnPointerClick(*tabs[0]->gameObject());
    EXPECT_EQ(log.Joined(), "A=on");
    log.Clear();
    // Turning another on turns the first off, and the first hears of it first.
    tabs[1]->OnPointerClick(*tabs[1]->gameObject());
    EXPECT_EQ(log.Joined(), "A=off B=on");
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>({tabs[1]}));
    log.Clear();
    // Without switch-off, a click on the one that is on keeps it on, silently.
    tabs[1]->OnPointerClick(*tabs[1]->gameObject());
    EXPECT_TRUE(tabs[1]->IsOn());
    EXPECT_TRUE(log.events.empty());
    // With switch-off it goes off.
    group.allowSwitchOff = true;
    tabs[1]->OnPointerClick(*tabs[1]->gameObject());
    EXPECT_EQ(log.Joined(), "B=off");
    EXPECT_FALSE(group.AnyTogglesOn());
    log.Clear();
    // Silent setters and joining a group while on.
    tabs[2]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.events.empty());
    // Has no listener, so "C=off" is all that its joining can leave in the log.
    auto& loose = UIBuild::Widget<Toggle>(Root(), "Loose");
    // Must be on before it joins, since joining while on is the case under test.
    loose.SetIsOnWithoutNotify(true);
    loose.SetGroup(&group);
    EXPECT_FALSE(tabs[2]->IsOn()) << "a toggle joining while on turns the others off";
    EXPECT_EQ(log.Joined(), "C=off");
    // A destroyed toggle leaves its group.
    GetScene().Destroy(loose.gameObject()->Ref());
    // The destruction is given a frame to take effect before the group is looked at. A, B and C
    // remain, and none is on, because the destroyed toggle was the one that was.
    StepFrames(1);
    EXPECT_EQ(group.Toggles().size(), 3u);
    EXPECT_FALSE(group.AnyTogglesOn());
}

// Only two of the first writes are heard: 12 is cut to 10 and reported, 10 changes nothing, 3.4 is
// rounded to 3 and reported, and 7 is set silently. The normalized value still follows the silent
// write: 7 / 10 = 0.7.
TEST_F(WidgetTest, ASliderClampsRoundsAndReportsOnlyChanges) {
    auto& slider = UIBuild::Widget<Slider>(Root(), "Slider");
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider.SetRange(0.0f, 10.0f);
    slider.SetValue(12.0f);
    slider.SetValue(10.0f);
    slider.SetWholeNumbers(true);
    slider.SetValue(3.4f);
    slider.SetValueWithoutNotify(7.0f);
    EXPECT_EQ(heard, std::vector<float>({10.0f, 3.0f}));
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.7f);
    // The value 7 no longer fits and drops to 5. Unlike the silent setter, this change is
    // reported, so code that narrows a range must expect its listeners to run.
    slider.SetRange(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f) << "a narrower range clamps the value";
    EXPECT_EQ(heard.back(), 5.0f);
}

TEST_F(WidgetTest, AnInputFieldCutsAtItsLimitAndReportsTheEndOfEditing) {
    auto& field = UIBuild::Widget<InputField>(Root(), "Email");
    field.characterLimit = 4;
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    // Six characters, cut to the first four. Each takes three bytes in UTF-8, so a limit of four
    // bytes would have split the second one.
    field.SetText("主播小美你好");
    EXPECT_EQ(field.GetText(), "主播小美") << "the limit counts characters, not bytes";
    // Five characters, cut to the four already there; the comparison is made after the cut, so no
    // second change is reported.
    field.SetText("主播小美!");
    EXPECT_EQ(changes.size(), 1u) << "cut to the same text: no change";
    field.DeactivateInputField();
    EXPECT_TRUE(ends.empty()) << "editing never began";
    // A click starts the editing, so the next deactivation has an end to report, and it passes on
    // the text as cut.
    field.OnPointerClick(*field.gameObject());
    EXPECT_TRUE(field.IsFocused());
    field.DeactivateInputField();
    EXPECT_EQ(ends, std::vector<std::string>({"主播小美"}));
}

TEST_F(WidgetTest, TextCountsVisibleCharactersAndLaysOutPredictably) {
    auto& text = UIBuild::Widget<Text>(Root(), "Line");
    text.fontSize = 20.0f;
    // The visible characters are "H", "i", the space and two Chinese ones, which makes five; the
    // tags count for nothing.
    text.SetText("<color=#ff0000>Hi</color> 主播");
    EXPECT_EQ(text.CharacterCount(), 5);
    text.maxVisibleCharacters = 3;
    EXPECT_EQ(text.VisibleText(), "Hi ");
    // Latin characters and the space take half the font size and Chinese ones all of it: 3 * 10 +
    // 2 * 20 = 70. The limit of three visible characters does not shorten this, so a text revealed
    // step by step keeps its layout.
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 3 * 10.0f + 2 * 20.0f);
    // One line is 1.2 times the font size, 20 * 1.2 = 24, and a width of zero means no wrapping.
    // At a width of 45 the 70 needs two lines, hence 48.
    EXPECT_FLOAT_EQ(text.PreferredHeightForWidth(0.0f), 24.0f);
    EXPECT_FLOAT_EQ(text.PreferredHeightForWidth(45.0f), 48.0f) << "wraps at the width";
    text.richText = false;
    // Without rich text the tags are counted as typed: 15 + 2 + 8 + 1 + 2 = 28.
    EXPECT_EQ(text.CharacterCount(), 28);
    text.SetText("a < b");
    text.richText = true;
    EXPECT_EQ(text.CharacterCount(), 5) << "a '<' that opens no tag is shown";
}

TEST_F(WidgetTest, ImagesRecordTheirSpriteAndClampTheirFill) {
    auto& image = UIBuild::Widget<Image>(Root(), "Icon");
    auto sprite = std::make_shared<Sprite>(Sprite{"Anchor_3", {0, 0, 128, 96}});
    image.SetSpriteByName("Anchor/Icon", "Anchor_3", sprite);
    EXPECT_EQ(image.AtlasName(), "Anchor/Icon");
    EXPECT_EQ(image.SpriteName(), "Anchor_3");
    // Takes the width and height of the sprite's rectangle, 128 by 96, as the size.
    image.SetNativeSize();
    EXPECT_EQ(image.GetComponent<RectTransform>()->sizeDelta, (Vec2{128, 96}));
    // A null sprite clears the recorded name as well, so the name asked for is not kept.
    image.SetSpriteByName("Anchor/Icon", "Missing", nullptr);
    EXPECT_FALSE(image.HasSprite());
    EXPECT_EQ(image.SpriteName(), "") << "a failed load leaves no sprite behind";
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
}

TEST_F(WidgetTest, RectanglesStretchWithTheirParentAndMeasureFromTheirAnchors) {
    auto* parentRect = Root().AddComponent<RectTransform>();
    parentRect->sizeDelta = {1080, 1920};
    auto& child = UIBuild::Node(Root(), "Panel");
    auto* rect = child.GetComponent<RectTransform>();
    // Ties the size to the parent's, so the panel takes on 1080 by 1920 and stays centred at zero.
    rect->Stretch();
    EXPECT_EQ(rect->Size(), (Vec2{1080, 1920}));
    EXPECT_EQ(child.LocalPosition(), Vec3{});
    // Anchored at the bottom edge: the anchored position is measured from there.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.0f};
    // With the anchors on one point this is the size itself, no longer an addition to the
    // parent's.
    rect->sizeDelta = {200, 100};
    // Local positions count from the parent's centre, and the bottom edge lies 1920 / 2 = 960
    // below it, so 50 above that edge is -960 + 50 = -910.
    rect->SetAnchoredPosition({0, 50});
    EXPECT_EQ(child.LocalPosition(), (Vec3{0, -910, 0}));
    EXPECT_EQ(rect->AnchoredPosition(), (Vec2{0, 50}));
    EXPECT_EQ(GetAnchoredPosition(child), (Vec2{0, 50}));
}

TEST_F(WidgetTest, AScrollViewClampsItsPosition) {
    auto& scroll = UIBuild::Widget<ScrollRect>(Root(), "List");
    int changes = 0;
    scroll.onValueChanged.AddListener([&](Vec2) { ++changes; });
    // Clamped to 0 and reported once; writing the same position again below is no change, so the
    // count stays at one.
    scroll.SetVerticalNormalizedPosition(-0.5f);
    EXPECT_EQ(scroll.NormalizedPosition(), (Vec2{0.0f, 0.0f}));
    scroll.SetNormalizedPosition({0.0f, 0.0f});
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace QXGame::Platform
