// The shared widgets screens are assembled from: what each shows for what it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/time/TimeManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLinks.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "support/HostFixture.h"
#include "ui/ProgressLiner.h"
#include "ui/widgets/ButtonWithScale.h"
#include "ui/widgets/ClickEffect.h"
#include "ui/widgets/LayoutWidgets.h"
#include "ui/widgets/OpenHyperlink.h"
#include "ui/widgets/RedPoint.h"
#include "ui/widgets/UIGray.h"
#include "ui/widgets/UIUniversalAnimation.h"
#include "ui/widgets/UniversalBubble.h"
#include "ui/widgets/UniversalTimeCountdown.h"
#include "ui/widgets/WebPage.h"

namespace QXGame {
namespace {

using Platform::Color;
using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::Image;
using Platform::Text;
using Platform::Vec2;
using Platform::Vec3;
namespace UIBuild = Platform::UIBuild;

class WidgetTest : public Testing::HostFixture {
protected:
    // The scene owns the object, so the returned reference stays valid after the local handle
    // goes, until the object is destroyed. The raycaster is there for tests that send clicks
    // through InputRouting.
    GameObject& Root(const std::string& name = "Screen") {
        GameObjectRef root = GetHost().Scene().Create(name);
        root->AddComponent<Platform::RectTransform>();
        root->AddComponent<Platform::Canvas>();
        root->AddComponent<Platform::GraphicRaycaster>();
        return *root;
    }
};

// ---- badge ----

TEST_F(WidgetTest, BadgeShowsOnePartForItsKindAndNothingForZero) {
    GameObject& root = Root();
    auto* badge = root.AddComponent<RedPoint>();
    badge->point = UIBuild::Node(root, "Point").Ref();
    badge->numHolder = UIBuild::Node(root, "Num").Ref();
    badge->numText = &UIBuild::Widget<Text>(root, "Num/Text", "");
    badge->newMark = UIBuild::Node(root, "New").Ref();
    badge->exclamationPoint = UIBuild::Node(root, "Exclamation").Ref();

    struct Case {
        RedPointType type;
        int32_t num;
        const char* shown;  // the one active part, or "" for none
        const char* number;
    };
    const Case cases[] = {
        {RedPointType::Num, 0, "", ""},          {RedPointType::Num, -3, "Num", "-3"},
        {RedPointType::Num, 12, "Num", "12"},    {RedPointType::None, 5, "", ""},
        {RedPointType::New, -1, "New", ""},      {RedPointType::Point, 2, "Point", ""},
        {RedPointType::ExclamationPoint, -1, "Exclamation", ""}, {RedPointType::New, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "," + std::to_string(c.num));
        // One badge serves all the cases, so the number is cleared first. Otherwise the 12 of an
        // earlier case could remain and blur what the next one wrote.
        badge->numText->SetText("");
        badge->Refresh(c.type, c.num);
        // The names of active parts are joined, so two parts showing together would give something
        // like "PointNum" and fail the comparison.
        std::string active;
        for (const char* part : {"Point", "Num", "New", "Exclamation"})
            if (root.Find(part)->ActiveSelf()) active += part;
        EXPECT_EQ(active, c.shown);
        EXPECT_EQ(badge->numText->GetText(), c.number);
        EXPECT_EQ(badge->Shown(), std::string(c.shown).empty() ? RedPointType::None : c.type);
    }
}

// ---- grey-out ----

TEST_F(WidgetTest, GreyingASubtreeAndBackRestoresTheColoursOfCreation) {
    GameObject& root = Root();
    UIBuild::Widget<Image>(root, "Icon");
    Text& label = UIBuild::Widget<Text>(root, "Label", "Claim");
    label.SetColor({1.0f, 0.5f, 0.0f, 0.8f});
    Text& hidden = UIBuild::Widget<Text>(root, "Hidden/Text", "x");
    root.Find("Hidden")->SetActive(false);
    auto* gray = root.AddComponent<UIGray>();
    gray->GrayChild = true;
    StepFrames(1);  // starts with its layout state: not grey
    EXPECT_EQ(root.Find("Icon")->GetComponent<Image>()->GetMaterial(), nullptr);

    label.SetColor({0.0f, 0.0f, 1.0f, 1.0f});  // the screen changes it meanwhile
    gray->SetIsGray(true);
    // Pure blue has no red or green to add, so 1.0 * 0.114 lands equally in the channels. Alpha is
    // not part of the sum and stays at 1.
    const float l = 0.114f;
    EXPECT_FLOAT_EQ(label.GetColor().r, l);
    EXPECT_FLOAT_EQ(label.GetColor().b, l);
    EXPECT_FLOAT_EQ(label.GetColor().a, 1.0f);
    EXPECT_EQ(label.GetMaterial(), UIGray::SharedGrayFontMaterial());
    EXPECT_EQ(hidden.GetMaterial(), UIGray::SharedGrayFontMaterial()) << "hidden texts are greyed too";
    ASSERT_NE(UIGray::SharedGrayMaterial(), nullptr);
    EXPECT_EQ(UIGray::SharedGrayMaterial()->shaderName, "UI/Gray");
    EXPECT_EQ(root.Find("Icon")->GetComponent<Image>()->GetMaterial(), UIGray::SharedGrayMaterial());

    gray->SetIsGray(false);
    EXPECT_EQ(label.GetColor(), (Color{1.0f, 0.5f, 0.0f, 0.8f}));
    EXPECT_EQ(label.GetMaterial(), nullptr);
    EXPECT_EQ(root.Find("Icon")->GetComponent<Image>()->GetMaterial(), nullptr);
}

// GrayChild is left off, so the child image keeps its null material. The second half covers an
// object with no image of its own: greying it must neither fail nor spill over onto the label
// below it.
TEST_F(WidgetTest, PlainGreyOutTouchesOnlyItsOwnImage) {
    GameObject& root = Root();
    Image& own = *root.AddComponent<Image>();
    Image& child = UIBuild::Widget<Image>(root, "Child");
    auto* gray = root.AddComponent<UIGray>();
    gray->SetIsGray(true);
    EXPECT_EQ(own.GetMaterial(), UIGray::SharedGrayMaterial());
    EXPECT_EQ(child.GetMaterial(), nullptr);

    GameObject& bare = Root("Bare");
    UIBuild::Widget<Text>(bare, "Label", "x");
    auto* noImage = bare.AddComponent<UIGray>();
    noImage->SetIsGray(true);
    EXPECT_EQ(bare.Find("Label")->GetComponent<Text>()->GetColor(), Color::White());
}

TEST_F(WidgetTest, TheSharedGreyMaterialsGoWithTheirLastUser) {
    // The user count is static and outlives a single test, so a grey-out left over from elsewhere
    // would make the numbers below meaningless. The assert stops the test at once in that case.
    ASSERT_EQ(UIGray::SharedMaterialUsers(), 0);
    GameObject& a = Root("A");
    GameObject& b = Root("B");
    a.AddComponent<Image>();
    b.AddComponent<Image>();
    a.AddComponent<UIGray>()->SetIsGray(true);
    b.AddComponent<UIGray>()->SetIsGray(true);
    EXPECT_EQ(UIGray::SharedMaterialUsers(), 2);
    const auto material = UIGray::SharedGrayMaterial();
    EXPECT_EQ(b.GetComponent<Image>()->GetMaterial(), material) << "one material for every grey-out";

    GetHost().Scene().Destroy(a.Ref());
    // A frame passes before the count is read, so that the destroyed object has released its
    // share. With one user left of two, both materials must still exist.
    StepFrames(1);
    EXPECT_EQ(UIGray::SharedMaterialUsers(), 1);
    EXPECT_NE(UIGray::SharedGrayMaterial(), nullptr) << "still held by the other grey-out";
    EXPECT_NE(UIGray::SharedGrayFontMaterial(), nullptr);

    GetHost().Scene().Destroy(b.Ref());
    StepFrames(1);
    EXPECT_EQ(UIGray::SharedMaterialUsers(), 0);
    EXPECT_EQ(UIGray::SharedGrayMaterial(), nullptr);
    EXPECT_EQ(UIGray::SharedGrayFontMaterial(), nullptr);

    GameObject& c = Root("C");
    c.AddComponent<Image>();
    c.AddComponent<UIGray>()->SetIsGray(true);
    EXPECT_NE(UIGray::SharedGrayMaterial(), nullptr) << "made again on the next use";
    // The last user is destroyed as well, to hand the static count back at 0, which is what this
    // test demands when it starts.
    GetHost().Scene().Destroy(c.Ref());
    StepFrames(1);
    EXPECT_EQ(UIGray::SharedMaterialUsers(), 0);
}

// ---- progress bar ----

TEST_F(WidgetTest, ProgressBarClampsAndFillsOrGrows) {
    GameObject& root = Root();
    auto* bar = root.AddComponent<ProgressLiner>();
    auto& track = UIBuild::Node(root, "Track");
    track.GetComponent<Platform::RectTransform>()->sizeDelta = {300.0f, 20.0f};
    Image& fill = UIBuild::Widget<Image>(track, "Fill");
    fill.GetComponent<Platform::RectTransform>()->sizeDelta = {0.0f, 16.0f};
    bar->progressBackGround = track.Ref();
    bar->progressImage = fill.gameObject()->Ref();

    fill.type = Image::Type::Filled;
    bar->startOffset = 0.1f;
    bar->SetProgress(1.5f);
    EXPECT_FLOAT_EQ(bar->Percent(), 1.0f);
    bar->SetProgress(0.0f);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.1f);
    bar->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.55f);

    fill.type = Image::Type::Simple;
    bar->startOffset = 10.0f;
    bar->endOffset = 5.0f;
    bar->borderOffset = 2.5f;
    bar->SetProgress(-1.0f);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.0f);
    EXPECT_FLOAT_EQ(fill.GetComponent<Platform::RectTransform>()->sizeDelta.x, 10.0f);
    bar->SetProgress(0.5f);
    // The offsets leave 280 of the track's 300 units for growth, so half progress gives 10 + 140 =
    // 150.
    EXPECT_FLOAT_EQ(fill.GetComponent<Platform::RectTransform>()->sizeDelta.x, 10.0f + (300.0f - 5.0f - 15.0f) * 0.5f);
    EXPECT_FLOAT_EQ(fill.GetComponent<Platform::RectTransform>()->sizeDelta.y, 16.0f) << "the height stays";
}

// ---- countdown ----

class CountdownTest : public WidgetTest {
protected:
    // Countdown tests compute their end from the current timestamp, which is zero until the time
    // manager has finished its asynchronous start. If the wait fails, the fatal assert in SetUp
    // keeps the test body from running.
    void SetUp() override {
        WidgetTest::SetUp();
        TimeManager::Instance()->Initial_Async();
        ASSERT_TRUE(StepUntil([] { return TimeManager::NowTimeStampSeconds() > 0; }, 30));
    }
};

TEST_F(CountdownTest, ShowsTheSecondsLeftAtOnceThenEverySixtiethFrame) {
    GameObject& root = Root();
    Text& label = UIBuild::Widget<Text>(root, "Time", "");
    auto* countdown = label.gameObject()->AddComponent<UniversalTimeCountdown>();
    countdown->timeText = &label;
    countdown->RefreshTime();
    EXPECT_EQ(label.GetText(), "") << "nothing without a function";

    const int64_t end = TimeManager::NowTimeStampSeconds() + 3;
    std::vector<int64_t> seen;
    // The countdown hands over the seconds left and shows whatever string comes back. Setting the
    // time calls the function immediately, so the label is right without waiting for a periodic
    // refresh.
    countdown->SetTime(end, [&](int64_t left) {
        seen.push_back(left);
        return std::to_string(left) + "s";
    });
    EXPECT_EQ(label.GetText(), "3s");
    ASSERT_EQ(seen.size(), 1u);
    // Refreshes land on frame counts divisible by 60 only.
    while (GetHost().Time().frameCount % 60 != 59) StepFrames(1);
    // The loop above stops at a frame count ending on remainder 59, so the next frame must
    // refresh. The 59 frames after it run from remainder 0 back up to 59 and must add no call. The
    // count is compared with a saved value because refreshes may already have happened on the way
    // here.
    const size_t before = seen.size();
    StepFrames(1);
    EXPECT_EQ(seen.size(), before + 1);
    StepFrames(59);
    EXPECT_EQ(seen.size(), before + 1);
    // Ten seconds is well beyond the end set 3 seconds ahead. The countdown neither stops nor
    // clamps at zero, so the formatting function has to cope with negative values.
    StepSeconds(10.0);
    EXPECT_LT(seen.back(), 0) << "a passed end gives the function a negative number";
    EXPECT_EQ(label.GetText(), std::to_string(seen.back()) + "s");
}

// ---- bubbles ----

class BubbleTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        UniversalBubble::RegisterTemplates();
    }
    // Both template paths are unregistered, since RegisterTemplates goes through a static
    // registry, and this happens before the base fixture shuts down.
    void TearDown() override {
        Platform::PrefabRegistry::Unregister(UniversalBubble::AssetPath);
        Platform::PrefabRegistry::Unregister(UniversalBubble::WideAssetPath);
        WidgetTest::TearDown();
    }
    // A bubble made from the template, as the pool makes and spawns it.
    UniversalBubble& MakeBubble() {
        GameObjectRef root = Platform::PrefabRegistry::Instantiate(GetHost().Scene(), UniversalBubble::AssetPath);
        auto* bubble = root->GetComponent<UniversalBubble>();
        // Outside the pool these two calls have to be made by hand, initialisation before
        // spawning. The spawned state is what the tests start from: scale 0 and not showing.
        bubble->OnInit(nullptr);
        bubble->OnSpawn(nullptr);
        return *bubble;
    }
    static float Scale(const UniversalBubble& b) { return b.gameObject()->LocalScale().x; }
};

// The background is the text's size plus 50 units on both axes. A short text sets the width
// itself, 135 + 50, while a long one stops at 400 + 50 and grows in height instead, from one line
// of 36 to two of 72.
TEST_F(BubbleTest, TextSizesTheBubbleUpToItsMaxWidthThenWraps) {
    UniversalBubble& bubble = MakeBubble();
    auto bgSize = [&] { return bubble.Bg->GetComponent<Platform::RectTransform>()->sizeDelta; };
    bubble.SetText("Short tip");  // 9 characters of 15 units
    EXPECT_EQ(bgSize(), (Vec2{135.0f + 50.0f, 36.0f + 50.0f}));

    bubble.SetText(std::string(40, 'x'));  // 600 wide on one line, wraps at 400: 2 lines
    EXPECT_EQ(bgSize(), (Vec2{400.0f + 50.0f, 72.0f + 50.0f}));
    EXPECT_EQ(bubble.text->GetText(), std::string(40, 'x'));
}

// The checks fall at 0.5, 3.4, 3.7 and 4.2 s. IsShow() turns false when the shrinking begins, not
// when it ends, so at 3.7 s the bubble is still partly visible although it already counts as
// hidden.
TEST_F(BubbleTest, ShowPopsInHoldsThenShrinks) {
    UniversalBubble& bubble = MakeBubble();
    EXPECT_FLOAT_EQ(Scale(bubble), 0.0f) << "a spawned bubble starts hidden";
    bubble.Show(3.0f);
    StepSeconds(0.5);
    EXPECT_NEAR(Scale(bubble), 1.0f, 1e-4);
    StepSeconds(2.9);
    EXPECT_NEAR(Scale(bubble), 1.0f, 1e-4) << "held for 3 s";
    EXPECT_TRUE(bubble.universalShowBubbleHelper->IsShow());
    StepSeconds(0.3);
    EXPECT_LT(Scale(bubble), 1.0f);
    EXPECT_FALSE(bubble.universalShowBubbleHelper->IsShow());
    StepSeconds(0.5);
    EXPECT_NEAR(Scale(bubble), 0.0f, 1e-4);
}

TEST_F(BubbleTest, ATapAnywhereHidesItButNotTheTapThatShowedIt) {
    UniversalBubble& bubble = MakeBubble();
    GameObject& screen = Root();
    auto& button = UIBuild::Widget<Platform::Button>(screen, "Tip");
    // This uses the button's own path, so that its node has a graphic for the routed click to hit.
    UIBuild::Widget<Image>(screen, "Tip");
    button.onClick.AddListener([&] { bubble.Show(); });
    ASSERT_TRUE(Platform::InputRouting::Click(button.gameObject()));
    StepSeconds(1.0);
    EXPECT_TRUE(bubble.universalShowBubbleHelper->IsShow()) << "the showing tap does not hide it";
    EXPECT_NEAR(Scale(bubble), 1.0f, 1e-4);

    // The tap is recorded away from any particular target, and the bubble notices it on the next
    // frame. Hiding flips IsShow() at once, while the shrink needs the following 0.6 s to finish.
    Platform::PointerState::Current()->RecordTap({10.0f, 10.0f});
    StepFrames(1);
    EXPECT_FALSE(bubble.universalShowBubbleHelper->IsShow());
    StepSeconds(0.6);
    EXPECT_NEAR(Scale(bubble), 0.0f, 1e-4);
}

// A second call replaces the text but does not restart the timing. With calls at 0 and 1.0 s, the
// end still comes at 2.8 s; a restart would push it to 3.8 s. IsShowing() stays true through the
// shrink, unlike the IsShow() of the universal bubble's helper.
TEST_F(WidgetTest, RewardBubbleIgnoresASecondShowWhileShowing) {
    GameObject& root = Root();
    auto* bubble = root.AddComponent<RewardBubble>();
    GameObject& pop = UIBuild::Node(root, "Bubble");
    bubble->Bubble = pop.Ref();
    bubble->text = &UIBuild::Widget<Text>(pop, "Text", "");
    StepFrames(1);
    EXPECT_FLOAT_EQ(pop.LocalScale().x, 0.0f);

    bubble->OnClickShowBubbleInfo("first");
    StepSeconds(1.0);
    bubble->OnClickShowBubbleInfo("second");
    EXPECT_EQ(bubble->text->GetText(), "second") << "the text is set either way";
    StepSeconds(1.7);  // 2.7 s in: the first showing is still shrinking
    EXPECT_TRUE(bubble->IsShowing());
    StepSeconds(0.2);
    EXPECT_FALSE(bubble->IsShowing()) << "2.8 s from the first call, not from the second";
    EXPECT_NEAR(pop.LocalScale().x, 0.0f, 1e-4);
    // Once the first showing is over, a new call is accepted again, even without a text.
    bubble->OnClickShowBubbleInfo();
    EXPECT_TRUE(bubble->IsShowing());
}

// ---- pressable button ----

TEST_F(WidgetTest, PressedButtonShrinksAndRepeatsWhileHeld) {
    GameObject& root = Root();
    GameObject& node = UIBuild::Node(root, "Buy");
    node.SetLocalScale({2.0f, 2.0f, 1.0f});
    UIBuild::Widget<Image>(root, "Buy");
    auto* button = node.AddComponent<ButtonWithScale>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    button->OnPointerDown(node);
    StepSeconds(0.1);
    EXPECT_NEAR(node.LocalScale().x, 1.9f, 1e-4);
    EXPECT_NEAR(node.LocalScale().z, 0.95f, 1e-4);
    button->OnPointerUp(node);
    StepSeconds(0.1);
    EXPECT_NEAR(node.LocalScale().x, 2.0f, 1e-4);
    EXPECT_EQ(clicks, 0) << "no long press: pointer down and up alone do not click";

    ASSERT_TRUE(Platform::InputRouting::Click(&node));
    EXPECT_EQ(clicks, 1);

    button->SetCanLongPress(true);
    // Holding is simulated by setting the flag directly. Repeats need long press to be enabled as
    // well, which is why the earlier press and release produced no click.
    button->SetIsPointerDown(true);
    StepSeconds(0.35);
    // One click came from the routed click above and is subtracted. The range of 3 to 4 in 0.35 s
    // leaves room for where the frames fall, and the later check shows that releasing ends the
    // repeats.
    const int held = clicks - 1;
    EXPECT_GE(held, 3);
    EXPECT_LE(held, 4);
    button->SetIsPointerDown(false);
    StepSeconds(0.5);
    EXPECT_EQ(clicks - 1, held);
}

// ---- attention animation ----

TEST_F(WidgetTest, AttentionAnimationRestoresTheNodeExactlyWhenStopped) {
    using Effect = UIUniversalAnimation::EffectType;
    for (Effect effect : {Effect::Zoom, Effect::Shake, Effect::Float}) {
        SCOPED_TRACE(static_cast<int>(effect));
        GameObject& root = Root();
        GameObject& node = UIBuild::Node(root, "Claim");
        // The node is hidden before the component is added, so the animation starts only after the
        // scale, rotation and position below are in place. Those are the values it must later
        // restore.
        node.SetActive(false);
        node.SetLocalScale({1.5f, 1.5f, 1.0f});
        node.SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
        Platform::SetAnchoredPosition(node, {20.0f, -40.0f});
        auto* anim = node.AddComponent<UIUniversalAnimation>();
        anim->effectType = effect;
        node.SetActive(true);  // shown: starts
        EXPECT_TRUE(anim->IsAnimation());
        StepSeconds(0.25);
        // The effects move different properties, so a change in scale, rotation or height is
        // accepted as proof that the current one is running.
        const bool moved = node.LocalScale().x != 1.5f || node.LocalEulerAngles().z != 10.0f ||
                           Platform::GetAnchoredPosition(node).y != -40.0f;
        EXPECT_TRUE(moved);

        anim->SetAnimationStart(false);
        EXPECT_FALSE(anim->IsAnimation());
        // These are exact comparisons, which hold if the saved pose is written back. Easing or
        // calculating back to it could leave small rounding differences.
        EXPECT_EQ(node.LocalScale(), (Vec3{1.5f, 1.5f, 1.0f}));
        EXPECT_EQ(node.LocalEulerAngles(), (Vec3{0.0f, 0.0f, 10.0f}));
        EXPECT_EQ(Platform::GetAnchoredPosition(node), (Vec2{20.0f, -40.0f}));
        StepSeconds(0.5);
        EXPECT_EQ(node.LocalScale(), (Vec3{1.5f, 1.5f, 1.0f})) << "nothing runs on";

        anim->SetAnimationStart(true);
        EXPECT_TRUE(anim->IsAnimation());
        // Hiding in the middle of an animation must restore the pose just as stopping does.
        // Otherwise the next showing would take the distorted pose as its starting point.
        node.SetActive(false);
        EXPECT_FALSE(anim->IsAnimation()) << "hiding stops it";
        EXPECT_EQ(node.LocalScale(), (Vec3{1.5f, 1.5f, 1.0f}));
        GetHost().Scene().Destroy(root.Ref());
        StepFrames(1);
    }
}

// ---- tap effect ----

class ClickEffectTest : public CountdownTest {};

// What counts is how long the press lasts: 0.15 s shows the effect and 0.25 s does not. Press and
// release are given different points so that the position check can tell which one was used.
TEST_F(ClickEffectTest, AShortPressShowsTheEffectAtTheReleasePoint) {
    GameObject& root = Root();
    GameObject& fx = UIBuild::Node(root, "ClickEffect");
    auto* system = fx.AddComponent<Platform::ParticleSystem>();
    system->playOnAwake = false;
    auto* effect = fx.AddComponent<ClickEffect>();
    effect->_particleSystem = system;
    auto* pointer = Platform::PointerState::Current();
    // One frame runs first so that the effect is up before the first press is recorded.
    StepFrames(1);

    struct Case {
        double heldSeconds;
        bool shows;
    };
    for (const Case c : {Case{0.15, true}, Case{0.25, false}, Case{0.0, true}}) {
        SCOPED_TRACE(c.heldSeconds);
        const int before = system->PlayCount();
        pointer->RecordPress({100.0f, 200.0f});
        StepFrames(1);
        // The frame stepped after the press already counts towards the hold, so its length is
        // subtracted. The 0.0 case skips this step and is released after that single frame.
        if (c.heldSeconds > 0.0) StepSeconds(c.heldSeconds - GetHost().Time().unscaledDeltaTime);
        pointer->RecordRelease({300.0f, 400.0f});
        StepFrames(1);
        EXPECT_EQ(system->PlayCount() - before, c.shows ? 1 : 0);
        if (c.shows) {
            EXPECT_EQ(Platform::GetAnchoredPosition(fx), (Vec2{300.0f, 400.0f}));
        }
    }
}

// ---- links ----

TEST_F(WidgetTest, TappingALinkOpensItsAddressAndOnlyHttpOrHttps) {
    GameObject& root = Root();
    Text& text = UIBuild::Widget<Text>(root, "Terms",
                                       "Read <link=\"https://example.org/terms\">the terms</link> or "
                                       "<link=\"javascript:alert(1)\">this</link>.");
    text.fontSize = 20.0f;  // 10 units per character, 24 per line
    text.GetComponent<Platform::RectTransform>()->sizeDelta = {1000.0f, 48.0f};
    text.gameObject()->AddComponent<OpenHyperlink>();
    StepFrames(1);
    auto* link = text.gameObject()->GetComponent<OpenHyperlink>();
    auto& opened = GetHost().Device().openedUrls;
    // The rectangle runs from x -500 and y 24 (top) in the text's space.
    auto at = [](int character) { return Vec2{-500.0f + 10.0f * static_cast<float>(character) + 5.0f, 12.0f}; };

    ASSERT_TRUE(Platform::InputRouting::ClickAt(text.gameObject(), at(6)));  // "the terms"
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms"}));
    ASSERT_TRUE(Platform::InputRouting::ClickAt(text.gameObject(), at(1)));  // "Read"
    // A tap beside the links resets LastLink() to empty instead of keeping the previous address.
    EXPECT_EQ(link->LastLink(), "");
    // The sum steps over "Read", a space, "the terms" and " or ", then one more character, landing
    // on index 19, the "h" of "this".
    ASSERT_TRUE(Platform::InputRouting::ClickAt(text.gameObject(), at(4 + 1 + 9 + 4 + 1)));  // "this"
    // The tapped link is remembered even when its address is refused, so LastLink() says what was
    // hit, not what was opened.
    EXPECT_EQ(link->LastLink(), "javascript:alert(1)");
    ASSERT_TRUE(Platform::InputRouting::ClickAt(text.gameObject(), {at(6).x, -12.0f}));  // the empty second line
    EXPECT_EQ(opened.size(), 1u) << "only the https link was opened";
}

TEST(WebPageTest, OnlyAbsoluteHttpOrHttpsAddressesOpen) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.org", true},        {"http://example.org/a?b=c#d", true},
        {"HTTPS://Example.org/x", true},      {"https://", false},
        {"https:///path", false},             {"//example.org", false},
        {"example.org", false},               {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},        {"intent://scan#Intent;end", false},
        {"https://exa mple.org", false},      {"https://example.org\n", false},
        {"", false},                          {"ftp://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebPage::IsOpenable(c.url), c.openable) << c.url;
}

// A refused address makes Open return false and appears in a warning, but it never reaches the
// device's list.
TEST_F(WidgetTest, AWebPageOpenIsRecordedByTheDevice) {
    Platform::ScopedLogCapture capture;
    EXPECT_TRUE(WebPage::Open("https://example.org/privacy"));
    EXPECT_FALSE(WebPage::Open("market://details"));
    EXPECT_EQ(GetHost().Device().openedUrls, (std::vector<std::string>{"https://example.org/privacy"}));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "market://details"));
}

// ---- layout ----

TEST_F(WidgetTest, ShownLayoutRebuildsItsFittersAtTheEndOfTheFrame) {
    GameObject& root = Root();
    GameObject& panel = UIBuild::Node(root, "Panel");
    // The panel is hidden before the component goes on, so that the later SetActive(true) is what
    // triggers the rebuild.
    panel.SetActive(false);
    panel.AddComponent<RebuildLayoutOnEnable>();
    Text& label = UIBuild::Widget<Text>(panel, "Label", "twelve chars");
    auto* fitter = label.gameObject()->AddComponent<Platform::ContentSizeFitter>();
    fitter->horizontalFit = Platform::ContentSizeFitter::FitMode::PreferredSize;
    // The counter is global and may already have been raised, so the test compares against its
    // value before the panel is shown.
    const int canvasUpdates = Platform::CanvasUpdates::count;

    panel.SetActive(true);
    EXPECT_EQ(fitter->RebuildCount(), 0) << "waits for the end of the frame";
    StepFrames(1);
    EXPECT_EQ(fitter->RebuildCount(), 1);
    // The fitter sizes the label to its text: 12 characters of 15 units make 180.
    EXPECT_FLOAT_EQ(label.GetComponent<Platform::RectTransform>()->sizeDelta.x, 180.0f);
    EXPECT_EQ(Platform::CanvasUpdates::count, canvasUpdates + 1);
    StepFrames(2);
    EXPECT_EQ(fitter->RebuildCount(), 1) << "once per showing";
    // Hiding and showing within one frame counts as a new showing and adds exactly one rebuild.
    panel.SetActive(false);
    panel.SetActive(true);
    StepFrames(1);
    EXPECT_EQ(fitter->RebuildCount(), 2);
}

// The safe area becomes anchors as fractions of the screen, and the vertical ones are then held
// within 0.02 to 0.98. The sides have no such margin and may reach 0 and 1.
TEST_F(WidgetTest, SafeAreaFrameKeepsTwoPercentFreeAtTopAndBottom) {
    auto& device = GetHost().Device();
    device.SetResolution(1000, 2000, true);
    struct Case {
        Platform::Rect safe;
        Vec2 min;
        Vec2 max;
    };
    // An empty rectangle stands for the full screen. In the second case 100 / 2000 = 0.05 and 1900
    // / 2000 = 0.95 already leave enough room. In the third, 10 / 2000 = 0.005 is raised to 0.02
    // and 1995 / 2000 = 0.9975 is lowered to 0.98, while the sides keep 0.05 and 0.95.
    const Case cases[] = {
        {{}, {0.0f, 0.02f}, {1.0f, 0.98f}},                                  // the whole screen
        {{0.0f, 100.0f, 1000.0f, 1800.0f}, {0.0f, 0.05f}, {1.0f, 0.95f}},    // a notch and a bar
        {{50.0f, 10.0f, 900.0f, 1985.0f}, {0.05f, 0.02f}, {0.95f, 0.98f}},   // thin edges
    };
    for (const Case& c : cases) {
        device.safeArea = c.safe;
        GameObject& root = Root();
        GameObject& frame = UIBuild::Node(root, "Frame");
        // The frame starts off-centre so that the test can see the helper reset its anchored
        // position to zero.
        frame.SetLocalPosition({5.0f, 5.0f, 0.0f});
        // The anchors are checked without stepping a frame, so the helper works as soon as it is
        // added. The safe area must therefore be set on the device beforehand.
        frame.AddComponent<AspectSafeAreaHelper>();
        auto* rect = frame.GetComponent<Platform::RectTransform>();
        EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-5);
        EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-5);
        EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-5);
        EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-5);
        EXPECT_EQ(rect->AnchoredPosition(), (Vec2{0.0f, 0.0f}));
    }
}

}  // namespace
}  // namespace QXGame
