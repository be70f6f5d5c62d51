// The anchor widgets: the figure's loading (cached, replaced, unloaded when it arrives after the
// form closed) and its touch reaction; the art names of the icons; the style tags with their
// bubbles and the pooled row of dancing tags; the fragment progress.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/LiveFixture.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/data/DataTableAccess.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "ui/ProgressLiner.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame {
namespace {

namespace UIBuild = Platform::UIBuild;

// Serves text files by name (and every sprite) and counts the figures' loads and unloads. With
// `hold` set, a figure's answer waits until Release(): a figure whose asset arrives late.
class TextFiles final : public Platform::IResourceManager {
public:
    // Keyed by the full asset name that LoadAssetSync receives. A name without an entry is
    // answered with NotExist, so a test registers a skeleton before it loads the figure.
    std::map<std::string, std::string> files;
    // Raised for each request that is not a .png, before the name is looked up, so a failed
    // request counts too.
    int loads = 0;
    // Counts text assets alone, to match `loads`, which leaves sprites out: after a figure's whole
    // life the two should be equal.
    int unloads = 0;
    bool hold = false;
    std::vector<std::function<void()>> held;

    void Release() {
        // The answers are moved out before they run. An answer that starts another load while
        // `hold` is still set would otherwise append to the vector being iterated and invalidate
        // the loop.
        auto pending = std::move(held);
        held.clear();
        for (auto& answer : pending) answer();
    }

    void SetReadOnlyPath(std::string p) override { _path = std::move(p); }
    const std::string& ReadOnlyPath() const override { return _path; }
    void SetReadWritePath(std::string p) override { _path = std::move(p); }
    const std::string& ReadWritePath() const override { return _path; }
    void SetResourceMode(Platform::ResourceMode m) override { _mode = m; }
    Platform::ResourceMode GetResourceMode() const override { return _mode; }
    void SetEditorResourceMode(bool) override {}
    bool EditorResourceMode() const override { return false; }
    void SetAssetAutoReleaseInterval(float) override {}
    float AssetAutoReleaseInterval() const override { return 60.0f; }
    void InitResources(Platform::InitResourcesCallbacks) override {}
    Platform::HasAssetResult HasAsset(const std::string&) override { return {}; }
    void LoadAsset(const std::string&, Platform::AssetKind, int32_t, Platform::LoadAssetCallbacks, std::any) override {}
    void LoadAssetSync(const std::string& name, Platform::AssetKind, Platform::LoadAssetCallbacks callbacks,
                       std::any userData) override {
        // Sprites are answered at once, before the counter and regardless of `hold`, so icon art
        // cannot disturb the figure counts or end up among the held answers.
        if (name.ends_with(".png")) {
            callbacks.success(name, std::make_shared<Platform::SpriteAsset>(name, 1), 0.0f, userData);
            return;
        }
        ++loads;
        auto it = files.find(name);
        if (it == files.end()) {
            // A failure callback is optional here, while `success` is called unchecked: a caller
            // has to set it.
            if (callbacks.failure) callbacks.failure(name, Platform::LoadResourceStatus::NotExist, "missing", userData);
            return;
        }
        // A new asset for each request, so two loads of the same name give two objects and each
        // needs its own unload.
        auto asset = std::make_shared<Platform::TextAsset>(name, it->second);
        // Captures by copy: a held answer runs long after this call's parameters are gone, and the
        // copied shared_ptr keeps the asset alive until then.
        auto answer = [callbacks, name, asset, userData] { callbacks.success(name, asset, 0.0f, userData); };
        if (hold)
            held.push_back(answer);
        else
            answer();
    }
    void UnloadAsset(const Platform::Asset* asset) override {
        // Null is tolerated and sprites are passed over; see `loads` for the matching rule.
        if (asset && asset->Kind() == Platform::AssetKind::Text) ++unloads;
    }
    void LoadScene(const std::string&, int32_t, Platform::LoadSceneCallbacks, std::any) override {}
    void UnloadScene(const std::string&, Platform::UnloadSceneCallbacks, std::any) override {}

private:
    std::string _path;
    Platform::ResourceMode _mode{};
};

class AnchorWidgetsTest : public LiveTest::LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        auto manager = std::make_unique<TextFiles>();
        // The raw pointer must be taken before the move below, which leaves `manager` empty.
        // `resource` owns the object from then on.
        files = manager.get();
        resource.SetResourceManager(std::move(manager));
        GameEntry::Resource = &resource;
        // The numbers are used by the tests: the width of 420 is expected as the figure's size,
        // and the 1.0 s of Touch sets the steps of the tap test.
        const char* skeleton = R"({"animations": {"Idle": 2.0, "Touch": 1.0}, "width": 420, "height": 860})";
        files->files[AnchorSpineComponent::SkeletonAssetPath("RinaMoss", 1)] = skeleton;
        // Both clothes share one skeleton text, so a reload can be told only by the path, the
        // counters and the clothes id.
        files->files[AnchorSpineComponent::SkeletonAssetPath("RinaMoss", 2)] = skeleton;
    }
    void TearDown() override {
        // `resource` is a member and dies with the fixture, so the global pointer to it must not
        // outlive the test.
        GameEntry::Resource = nullptr;
        LiveFixture::TearDown();
    }
    // Gives a spawned figure with nothing loaded yet; the test chooses when LoadSpine runs and
    // whether its answer is held.
    AnchorSpineComponent& Figure() {
        Platform::GameObject& node = *GetScene().Create("Figure").Get();
        AnchorSpineComponent& spine = AnchorSpineComponent::Build(node);
        spine.Spawn();
        return spine;
    }
    Platform::ResourceComponent resource;
    TextFiles* files = nullptr;
};

TEST_F(AnchorWidgetsTest, TheFigurePathNamesTheAnchorTypeAndTheClothesInTwoDigits) {
    EXPECT_EQ(AnchorSpineComponent::SkeletonAssetPath("NikaStorm", 2),
              "Assets/RawAsset/Spines/PlayerRole/NikaStorm/NikaStorm_Likability02/NikaStorm_Likability02_SkeletonData.asset");
}

TEST_F(AnchorWidgetsTest, TheSameFigureIsNotLoadedTwiceAndOtherClothesReplaceIt) {
    AnchorSpineComponent& spine = Figure();
    int done = 0;
    // With `hold` off the answer arrives inside this call, so the figure can be checked straight
    // away without stepping a frame.
    spine.LoadSpine("RinaMoss", 1, [&] { ++done; });
    ASSERT_TRUE(spine.HasAsset());
    // Taken once and still read after DeSpawn below: letting the asset go disables the graphic but
    // does not destroy it.
    Platform::SkeletonFigure& figure = *spine.skeletonGraphic.Get();
    EXPECT_TRUE(figure.Enabled());
    EXPECT_EQ(figure.GetCurrent(0)->Animation(), "Idle");
    EXPECT_TRUE(figure.GetCurrent(0)->Loop());
    EXPECT_FLOAT_EQ(figure.gameObject()->GetComponent<Platform::RectTransform>()->sizeDelta.x, 420.0f);

    spine.LoadSpine("RinaMoss", 1, [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(files->loads, 1) << "the same name and clothes: only the completion";

    // Same name, other clothes: the key differs, so a second load runs. The counts become two
    // loads and one unload, leaving one figure held.
    spine.LoadSpine("RinaMoss", 2, [&] { ++done; });
    EXPECT_EQ(files->loads, 2);
    EXPECT_EQ(files->unloads, 1) << "the old figure is let go first";
    EXPECT_EQ(spine.CurrentClothsPathID(), 2);
    EXPECT_EQ(done, 3);

    // Lets the second figure go, so unloads catch up with loads at 2, and the clothes id falls
    // back to -1, the value for no figure.
    spine.DeSpawn();
    EXPECT_EQ(files->unloads, 2);
    EXPECT_FALSE(figure.Enabled());
    EXPECT_EQ(spine.CurrentClothsPathID(), -1);
}

TEST_F(AnchorWidgetsTest, AFigureThatArrivesAfterTheFormClosedIsUnloadedAndNotShown) {
    AnchorSpineComponent& spine = Figure();
    // Must be set before LoadSpine, or the answer would arrive inside that call and nothing would
    // be late.
    files->hold = true;
    int done = 0;
    spine.LoadSpine("RinaMoss", 1, [&] { ++done; });
    spine.DeSpawn();
    // The answer reaches a component that has already despawned. The asset still has to be given
    // back, hence one unload, but the completion must not run for a closed form.
    files->Release();
    EXPECT_EQ(files->unloads, 1);
    EXPECT_FALSE(spine.HasAsset());
    EXPECT_FALSE(spine.skeletonGraphic.Get()->Enabled());
    EXPECT_EQ(done, 0);
}

TEST_F(AnchorWidgetsTest, ATapDuringTheTouchNeitherRestartsItNorBlocksTheClick) {
    AnchorSpineComponent& spine = Figure();
    int clicks = 0;
    spine.SetClickAction([&] { ++clicks; });
    // The completion may be empty. The click action was set before the load and has to survive it,
    // as the counts below show.
    spine.LoadSpine("RinaMoss", 1, {});
    Platform::SkeletonFigure& figure = *spine.skeletonGraphic.Get();
    spine.OnClick_Button();
    // Kept to compare identity after the second tap: the same entry means the first touch is still
    // playing, where the animation's name alone would not tell.
    auto touch = figure.GetCurrent(0);
    ASSERT_EQ(touch->Animation(), "Touch");
    EXPECT_FALSE(spine.CanTouch());
    // Half of the 1.0 s touch, so the second tap lands in the middle of it.
    StepSeconds(0.5);
    spine.OnClick_Button();
    EXPECT_EQ(figure.GetCurrent(0), touch) << "not restarted";
    EXPECT_EQ(clicks, 2) << "the click action runs every time";
    // 0.5 + 0.6 = 1.1 s since the first tap, just past the touch's end. Had the second tap
    // restarted it, it would run until 1.5 s and CanTouch would still be false here.
    StepSeconds(0.6);
    EXPECT_TRUE(spine.CanTouch());
    EXPECT_EQ(figure.GetCurrent(0)->Animation(), "Idle");
    EXPECT_TRUE(figure.GetCurrent(0)->Loop());
}

TEST_F(AnchorWidgetsTest, IconsTakeTheirArtByRarityAndId) {
    Platform::GameObject& root = *GetScene().Create("Icons").Get();
    auto* icon = root.AddComponent<AnchorIcon>();
    icon->backGround = &UIBuild::Widget<Platform::Image>(root, "Bg");
    icon->icon = &UIBuild::Widget<Platform::Image>(root, "Head");
    icon->levelText = &UIBuild::Widget<Platform::Text>(root, "Level");
    // Rarity 2 picks the SR background, id 6 the head and level 7 the text; three different
    // numbers, so swapped arguments would show.
    icon->InitUI(2, 6, 7);
    EXPECT_EQ(icon->backGround.Get()->SpriteName(), "AnchorSelectBackGround_SR");
    EXPECT_EQ(icon->icon.Get()->SpriteName(), "Anchor_6");
    EXPECT_EQ(icon->levelText.Get()->GetText(), "Lv.7");

    auto* fragment = root.AddComponent<AnchorFragmentIcon>();
    fragment->backGround = &UIBuild::Widget<Platform::Image>(root, "FragBg");
    fragment->icon = &UIBuild::Widget<Platform::Image>(root, "FragHead");
    // The list carries the anchor's id, not its rarity: the SR background has to be found through
    // the anchor's own row.
    fragment->Init(GameItemType::AnchorFragment, {2});  // anchor 2 is an SR of the fixture
    EXPECT_EQ(fragment->backGround.Get()->SpriteName(), "SRFragments");
    EXPECT_EQ(fragment->icon.Get()->AtlasName(), "Anchor/Icon");

    auto* rarity = root.AddComponent<AnchorRarityInfo>();
    auto& rarityImage = UIBuild::Widget<Platform::Image>(root, "Rarity");
    // The pivot is read from this component below, so the image's node needs one.
    rarityImage.gameObject()->AddComponent<Platform::RectTransform>();
    rarity->icon = &rarityImage;
    // 3 selects the SSR sprite, and the second argument ends up as the pivot's x.
    rarity->Init(3, 0.0f);
    EXPECT_EQ(rarityImage.SpriteName(), "SSR");
    EXPECT_FLOAT_EQ(rarityImage.gameObject()->GetComponent<Platform::RectTransform>()->pivot.x, 0.0f);

    auto* name = root.AddComponent<AnchorArtName>();
    name->nameImage = &UIBuild::Widget<Platform::Image>(root, "Name");
    name->SetName(11);
    EXPECT_EQ(name->nameImage.Get()->SpriteName(), "Name_11");
    EXPECT_EQ(name->nameImage.Get()->AtlasName(), "Anchor/AnchorName");

    auto* colour = root.AddComponent<SetNameColor>();
    colour->nameText = &UIBuild::Widget<Platform::Text>(root, "NameText");
    // The materials stand in rarity order from R. Rarity counts from 1 and the list from 0, so
    // rarity 2 takes index 1, the SR material.
    for (const char* m : {"R", "SR", "SSR"}) colour->nameTextMaterials.push_back(std::make_shared<Platform::Material>(Platform::Material{m, {}, {}}));
    colour->Init(2, "Rina");
    EXPECT_EQ(colour->nameText.Get()->GetMaterial(), colour->nameTextMaterials[1]);
    EXPECT_EQ(colour->nameText.Get()->GetText(), "Rina");
    colour->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(colour->nameText.Get()->Alpha(), 0.25f);
}

TEST_F(AnchorWidgetsTest, StyleTagsShowTheirStyleAndABubbleOnlyWhenTapped) {
    Platform::GameObject& root = *GetScene().Create("Tags").Get();
    PersonalTagsIcon& personal = PersonalTagsIcon::Build(UIBuild::Node(root, "Personal"));
    // One material per personal style, in style order and again shifted by one: style 2 (Elegant)
    // uses textColors[1].
    for (const char* m : {"Cute", "Elegant", "Sexy", "Dynamic"})
        personal.textColors.push_back(std::make_shared<Platform::Material>(Platform::Material{m, {}, {}}));
    personal.Init(2);
    EXPECT_EQ(personal.icon.Get()->SpriteName(), "style-bg_2");
    EXPECT_EQ(personal.icon.Get()->AtlasName(), "LiveModule/LiveTag");
    EXPECT_EQ(personal.nameText.Get()->GetText(), "Elegant");
    EXPECT_EQ(personal.nameText.Get()->GetMaterial(), personal.textColors[1]);
    EXPECT_FALSE(personal.bubble.Get()->IsShow());
    // Goes through the button's own event instead of calling a handler, so it also proves that
    // Build connected the button to the bubble.
    personal.button.Get()->onClick.Invoke();
    EXPECT_TRUE(personal.bubble.Get()->IsShow());
    EXPECT_EQ(personal.bubbleTextView.Get()->GetText(), personal.BubbleText());

    DacingStyleTag& dancing = DacingStyleTag::Build(UIBuild::Node(root, "Dancing"));
    dancing.Init(5);
    EXPECT_EQ(dancing.icon.Get()->SpriteName(), "icon_DancingStyle_5");
    EXPECT_FALSE(dancing.bubble.Get()->IsShow());
}

TEST_F(AnchorWidgetsTest, TheTagRowHoldsOneTagPerDancingStyleAndGivesThemBackForTheNextAnchor) {
    Platform::GameObject& root = *GetScene().Create("TagInfo").Get();
    AnchorTagInfo& info = AnchorTagInfo::Build(root);
    // The fixture's anchor 6 has personal style 1 and dancing styles {1, 3}, which gives two tags
    // in the order of that list.
    info.Init(Owned(6));  // Cute; Daily and Party
    ASSERT_EQ(info.DacingStyleTags().size(), 2u);
    EXPECT_EQ(info.DacingStyleTags()[0]->icon.Get()->SpriteName(), "icon_DancingStyle_1");
    EXPECT_EQ(info.DacingStyleTags()[1]->icon.Get()->SpriteName(), "icon_DancingStyle_3");
    EXPECT_EQ(info.DacingStyleTags()[0]->gameObject()->Parent(), info.rowContainer.Get());
    EXPECT_EQ(info.personalTagsIcon.Get()->icon.Get()->SpriteName(), "style-bg_1");
    // Remembered to show after the next Init that the row reuses its tags instead of building new
    // ones.
    DacingStyleTag* first = info.DacingStyleTags()[0];

    // Anchor 7 has the single dancing style 2: both old tags go back, then one is taken again and
    // given the new icon.
    info.Init(Owned(7));  // Elegant; Summer
    ASSERT_EQ(info.DacingStyleTags().size(), 1u);
    EXPECT_EQ(info.DacingStyleTags()[0]->icon.Get()->SpriteName(), "icon_DancingStyle_2");
    EXPECT_EQ(info.personalTagsIcon.Get()->icon.Get()->SpriteName(), "style-bg_2");
    EXPECT_EQ(info.DacingStyleTags()[0], first) << "the tag given back is taken again";
    std::size_t inRow = 0;
    // Counts the container's children, not the info's own list: a tag dropped from the list but
    // left under the row would make this 2 and stay on screen.
    inRow = info.rowContainer.Get()->Children().size();
    EXPECT_EQ(inRow, 1u) << "the old tags left the row";
}

TEST_F(AnchorWidgetsTest, TheFragmentProgressComparesHeldFragmentsWithTheNextLevel) {
    // Owned(6) below puts the anchor at level 1, so the row for level 2 with its 8 fragments is
    // the one to compare with.
    AddRows<DRAnchorUpgrade>({{.Id = 2, .Level = 2, .Experience = 500, .FragmentNum = 8}});
    Platform::GameObject& root = *GetScene().Create("Progress").Get();
    auto* progress = root.AddComponent<AnchorUpgradeProgress>();
    progress->text = &UIBuild::Widget<Platform::Text>(root, "Text");
    progress->progress = &UIBuild::Widget<ProgressLiner>(root, "Bar");
    AnchorData& anchor = Owned(6);
    // Set before Init, which reads the held count: 6 of 8 fills the bar to 0.75.
    anchor.fragmentNum = 6;
    progress->Init(anchor);
    EXPECT_EQ(progress->text.Get()->GetText(), "6/8");
    EXPECT_FLOAT_EQ(progress->progress.Get()->Percent(), 0.75f);
    anchor.fragmentNum = 12;
    // Refresh is handed the upgrade row directly. 12 / 8 would be 1.5: the text keeps the real
    // count while the bar is limited to 1.
    progress->Refresh(*GameTableRow<DRAnchorUpgrade>(2), anchor);
    EXPECT_EQ(progress->text.Get()->GetText(), "12/8");
    EXPECT_FLOAT_EQ(progress->progress.Get()->Percent(), 1.0f) << "the bar stops at full";
}

}  // namespace
}  // namespace QXGame
