// The level-up dialog and the player-info widget on a small economy: the condition rows, what
// the dialog offers below and at the highest level, the one level-up per tap burst, the name
// field, and the widget's badge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/level/PlayerLevelForms.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/ProgressLiner.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {
namespace {

// Level 1 of the fixture's table wants 300 fans and 50 profit per second.
class LevelFixture : public EconomyTest::EconomyFixture {
protected:
    // Meets both requirements for leaving level 1. Buildings are unlocked in id order and the loop
    // stops as soon as profit reaches 50, so at most three are opened. The ASSERT ends this helper
    // only: a failure is reported, but the calling test runs on.
    void EarnEnough() {
        User().fans = 300;
        for (std::int32_t b = 1; b <= 3 && Business().GetTotalProfitPerSeconds() < 50; ++b) Business().GetBuildingData(b).Unlock();
        ASSERT_GE(Business().GetTotalProfitPerSeconds(), 50);
    }
};

class PlayerUpgradeUITest : public LevelFixture {
protected:
    // The template has to be registered before Instantiate, which looks the prefab up by
    // AssetPath. When an ASSERT fails here, gtest skips the test body, so the tests can use dialog
    // without a null check.
    void SetUp() override {
        EconomyFixture::SetUp();
        PlayerUpgradeUI::RegisterTemplate();
        root = Platform::PrefabRegistry::Instantiate(GetScene(), PlayerUpgradeUI::AssetPath);
        ASSERT_TRUE(root.IsAlive());
        dialog = root->GetComponent<PlayerUpgradeUI>();
        ASSERT_NE(dialog, nullptr);
    }
    // Takes back the registration made in SetUp, before the base fixture is torn down, so the next
    // test can register the template afresh.
    void TearDown() override {
        FormTemplates::Unregister(static_cast<std::int32_t>(UIFormType::PlayerUpgradeUI));
        EconomyFixture::TearDown();
    }
    static bool Shown(const Platform::GameObjectRef& ref) { return ref.Get() && ref.Get()->ActiveSelf(); }

    Platform::GameObjectRef root;
    PlayerUpgradeUI* dialog = nullptr;
};

TEST_F(PlayerUpgradeUITest, AConditionRowComparesWhatIsHeldWithWhatTheLevelNeeds) {
    struct Case {
        const char* rule;
        std::int64_t have, need;
        float bar;
        const char* text;
        bool met;
    };
    // The bar is have / need: 150 / 300 gives 0.5, while 1500 / 300 would be 5 and ends at 1. With
    // a need of 0 or less the row shows the held value alone, and met stays false although the bar
    // is full.
    const std::vector<Case> cases = {
        {"short of it", 150, 300, 0.5f, "150/300", false},
        {"exactly there", 300, 300, 1.0f, "300/300", true},
        {"past it: the bar is full", 1500, 300, 1.0f, "1.5K/300", true},
        {"no requirement: full bar, plain value, never ticked", 1500, 0, 1.0f, "1.5K", false},
        {"a negative requirement reads as none", 7, -5, 1.0f, "7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const PlayerLevelCondition row = PlayerLevelCondition::Of(c.have, c.need);
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.met, c.met);
        // The bar widget clamps what it is given.
        ProgressLiner bar;
        bar.SetProgress(row.bar);
        EXPECT_FLOAT_EQ(bar.Percent(), c.bar);
    }
}

TEST_F(PlayerUpgradeUITest, BelowTheTopTheDialogOffersTheNextLevelAndATapBurstRaisesItOnce) {
    User().fans = 100;
    dialog->RefreshDynamicUI();
    EXPECT_EQ(dialog->levelText->GetText(), "Lv.1");
    // Staff is 10 at level 1 and 20 at level 2, so the suffix carries the difference, 20 - 10 =
    // 10.
    EXPECT_EQ(dialog->staffText->GetText(), "10 <size=22><color=#6dff13>Next +10</color></size>");
    // Falling short does not hide the button; it swaps the yellow caption for the gray one. At the
    // top level the button itself goes.
    EXPECT_TRUE(dialog->upgradeButton->gameObject()->ActiveSelf());
    EXPECT_TRUE(Shown(dialog->upgradeTextGray));
    EXPECT_FALSE(Shown(dialog->upgradeTextYellow));
    EXPECT_EQ(dialog->fansText->GetText(), "100/300");
    EXPECT_TRUE(Shown(dialog->fansAdd));
    EXPECT_FALSE(Shown(dialog->fansTick));
    dialog->Click_UpgradeButton();
    EXPECT_EQ(User().GetLevel(), 1) << "not enough fans or profit";
    EXPECT_TRUE(dialog->CanClickUpgrade());

    EarnEnough();
    dialog->RefreshDynamicUI();
    EXPECT_TRUE(Shown(dialog->upgradeTextYellow));
    EXPECT_TRUE(Shown(dialog->fansTick));
    dialog->Click_UpgradeButton();
    dialog->Click_UpgradeButton();  // before the result dialog has opened
    EXPECT_EQ(User().GetLevel(), 2);
    // The accepted tap leaves the button locked, unlike the refused one above, so a further tap in
    // the burst finds it closed.
    EXPECT_FALSE(dialog->CanClickUpgrade());
}

TEST_F(PlayerUpgradeUITest, AtTheTopTheDialogOffersNothingAndTheLevelStays) {
    User().userLevel = 2;  // the last row
    // Far beyond the 300 of the first row, so a lack of fans cannot be the reason for the refusal.
    User().fans = 1000000;
    Business().GetBuildingData(1).Unlock();
    dialog->RefreshDynamicUI();
    EXPECT_EQ(dialog->levelText->GetText(), "Lv.2");
    EXPECT_FALSE(dialog->upgradeButton->gameObject()->ActiveSelf());
    EXPECT_EQ(dialog->staffText->GetText(), "20");
    // The handler is called directly, past the hidden button, so the refusal has to come from the
    // handler or the level rule behind it.
    dialog->Click_UpgradeButton();
    EXPECT_EQ(User().GetLevel(), 2);
    EXPECT_TRUE(dialog->CanClickUpgrade()) << "a refused tap does not lock the button";
}

TEST_F(PlayerUpgradeUITest, TheNameFieldRenamesOnlyWithAChangedAcceptableName) {
    UserProxy::UserName(std::string("Ada"));
    struct Case {
        const char* typed;
        const char* after;
    };
    // The rows run in order on one stored name: after the fourth row it is Bea, and that is what
    // the refused fifth row must leave in place.
    const std::vector<Case> cases = {
        {"", "Ada"},               // emptied: the name stays
        {"Ada", "Ada"},            // unchanged
        {"   ", "Ada"},            // blank: refused by the naming rule
        {"  Bea  ", "Bea"},        // trimmed
        {"Cy\nra", "Bea"},         // a control character: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog->InputTextValueChange(c.typed);
        dialog->CheckAndSetUserName();
        EXPECT_EQ(UserProxy::UserName(), c.after);
    }
}

class PlayerInfoTest : public LevelFixture {};

TEST_F(PlayerInfoTest, TheWidgetFollowsNameLevelAndTheLevelUpBadge) {
    Platform::GameObject& parent = *GetScene().Create("Screen").Get();
    PlayerInfo& info = PlayerInfo::Build(parent);
    UserProxy::UserName(std::string("Ada"));
    info.OnInit();
    info.OnOpen();
    EXPECT_EQ(info.nameText->GetText(), "Ada");
    EXPECT_EQ(info.levelText->GetText(), "Lv.1");
    EXPECT_EQ(info.redPoint->Shown(), RedPointType::None);

    EarnEnough();
    // EarnEnough changes the numbers behind the badge; Notify has this path evaluated again.
    RedPointSystem::Notify(Constant::RedPointPath::PlayerInfoEnter);
    EXPECT_EQ(info.redPoint->Shown(), RedPointType::Point);
    ASSERT_TRUE(User().UpgradeLevel());
    UserProxy::UserName(std::string("Bea"));
    // No call to the widget stands between the changes and these checks: while open, it picks up
    // level and name by itself.
    EXPECT_EQ(info.levelText->GetText(), "Lv.2");
    EXPECT_EQ(info.nameText->GetText(), "Bea");
    EXPECT_EQ(info.redPoint->Shown(), RedPointType::None) << "level 2 is the top: no badge";

    info.OnClose();
    UserProxy::UserName(std::string("Cyra"));
    EXPECT_EQ(info.nameText->GetText(), "Bea") << "a closed widget no longer listens";
}

}  // namespace
}  // namespace QXGame
