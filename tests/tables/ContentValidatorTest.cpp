// The cross-table rules: the shipped content passes them, and each family catches the fault it
// is there for. Each broken fixture is the shipped content with one small change, so the only
// diagnostic a case may produce is the one it provokes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tables/TableTestUtil.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/resources/Localization.h"
#include "tables/ContentValidator.h"
#include "tables/CsvConfigHelper.h"
#include "tables/CsvLocalizationHelper.h"
#include "tables/TableCompiler.h"

namespace QXGame {
namespace {

namespace fs = std::filesystem;

// Builds the text streamed into failed assertions, one diagnostic per line, so a failing case
// shows what the validator really reported. No diagnostics gives an empty string.
std::string Join(const std::vector<Diagnostic>& diagnostics) {
    std::string out;
    for (const auto& d : diagnostics) out += d.ToString() + "\n";
    return out;
}

// A copy of data/ in a temporary folder, read as tablec reads it.
class ContentFixture : public ::testing::Test {
protected:
    // Gives the running test its own copy of the data folder, named from the random seed and the
    // test's name, so tests that edit or delete files leave the source tree and each other alone.
    // Read comes last: its fatal assertion leaves just Read, but googletest then skips the test
    // body, so no case runs on half-read content.
    void SetUp() override {
        _root = fs::temp_directory_path() /
                ("agency-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left this folder behind. It must go first, because the
        // recursive copy below has no overwrite option and would throw on a file that already
        // exists.
        fs::remove_all(_root);
        // The whole data folder is copied, not just the tables, because the companion rules look
        // for localization and config beside the tables folder.
        fs::copy(TableTest::SourceDir() / "data", _root, fs::copy_options::recursive);
        Read();
    }
    // googletest also calls this after a failed assertion, so broken copies don't pile up.
    // Removing a folder that is already gone is no error, which
    // InMemoryContentSkipsTheCompanionFiles relies on.
    void TearDown() override { fs::remove_all(_root); }

    // Loads the tables into _content through tablec's source reader. It is a void method because
    // ASSERT_TRUE returns from the function it stands in, and that return carries no value.
    void Read() {
        _content = ContentSet{};
        std::vector<Diagnostic> diagnostics;
        ASSERT_TRUE(TableCompiler::ReadSources(_root / "tables", _content, diagnostics)) << Join(diagnostics);
    }

    // Replaces the first occurrence of `from` in a data file.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        fs::path path = _root / relative;
        std::string text = TableTest::ReadFile(path);
        // The first match is the one replaced, so a caller has to pass enough surrounding text to
        // reach the entry it means. For example, "\n143|" is tied to the start of a line and can't
        // match inside a line for key 9143.
        auto at = text.find(from);
        // Stops a fixture that no longer matches the shipped data from passing unnoticed; without
        // it, replace would throw on npos. The assertion leaves Edit alone, so the calling test
        // carries on with the file unchanged.
        ASSERT_NE(at, std::string::npos) << from << " not in " << relative;
        text.replace(at, from.size(), to);
        // Binary mode keeps the line endings as they were read, which matters because several
        // search texts contain "\n". The stream is a temporary, so it is flushed and closed at the
        // end of this statement, before a validator opens the file.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Root of the temporary copy, holding tables, localization and config side by side. Tests may
    // change or delete anything below it.
    fs::path _root;
    // The shipped tables as parsed by SetUp. Tests that break rows do so in a copy. The companion
    // file test passes this set unchanged, since its faults are in files that ValidateContent
    // reads again on each call.
    ContentSet _content;
};

// The baseline for the other tests: while the shipped content gives no diagnostics at all,
// warnings included, whatever a broken fixture reports comes from its own change.
TEST_F(ContentFixture, ShippedContentValidatesClean) {
    auto diagnostics = ValidateContent(_content);
    EXPECT_TRUE(diagnostics.empty()) << Join(diagnostics);
    // And the same through tablec's own entry point on the real folder.
    std::vector<Diagnostic> lint;
    EXPECT_TRUE(TableCompiler::Lint(TableTest::SourceDir() / "data" / "tables", lint)) << Join(lint);
}

// Changes the kind of matching rewards in one table and leaves their counts and extra ints as they
// were. It compiles for row types that have a Rewards list of GameItemData; a row with an empty
// list is passed over.
template <class Row>
void Retype(TableContent<Row>& table, int from, int to) {
    for (Row& row : table.rows) {
        for (GameItemData& item : row.Rewards) {
            if (static_cast<int>(item.GameItemType) == from) item.GameItemType = static_cast<GameItemType>(to);
        }
    }
}

// Every reward of one kind becomes another kind: the kind then has no source at all.
void RetypeAllRewards(ContentSet& c, int from, int to) {
    // The tables have to be named one by one, since not each row type has a Rewards list. A reward
    // table left out here would still supply the old kind if it held any, and the economy case
    // that turns kind 5 into kind 3 would then no longer provoke its diagnostic.
    Retype(c.DailyMission, from, to);
    Retype(c.DailyMissionProgressReward, from, to);
    Retype(c.Invest, from, to);
    Retype(c.InvestEventReward, from, to);
    Retype(c.ItemAD, from, to);
    Retype(c.ItemIAP, from, to);
    Retype(c.LiveRewards, from, to);
    Retype(c.MainMission, from, to);
    Retype(c.MainMissionGroupReward, from, to);
    Retype(c.ProfitGoalReward, from, to);
    Retype(c.ProfitRankReward, from, to);
    Retype(c.SevenDayActivityMission, from, to);
    Retype(c.SevenDayActivityProgressReward, from, to);
}

// The boot reads the dictionary and the configuration with these readers; a refused line or a
// duplicate there leaves the game on its launch page.
TEST(ShippedTextsTest, DictionaryAndConfigurationReadWithTheGameReaders) {
    Platform::FileAssets assets;
    Platform::LocalizationService localization(assets);
    CsvLocalizationHelper dictionaryReader;
    std::string dictionary = TableTest::ReadFile(TableTest::SourceDir() / "data/localization/uiText_English.csv");
    std::string error;
    // The reader fills the localization service directly, so the checks below query the same kind
    // of object the game asks for its texts. ASSERT is used because they mean nothing after a
    // refused file.
    ASSERT_TRUE(dictionaryReader.ParseData(localization, dictionary, nullptr, error)) << error;
    // Counting newlines equals counting lines only while the file ends with one and has no blank
    // lines. Three entries under the header give four newlines, and 4 - 1 = 3 is the count
    // expected. An entry the reader dropped would make the service's count smaller.
    std::size_t lines = std::count(dictionary.begin(), dictionary.end(), '\n');
    EXPECT_EQ(localization.DictionaryCount(), static_cast<std::int32_t>(lines - 1));  // the header is skipped
    // Placeholders are filled the way their callers fill them.
    EXPECT_EQ(localization.GetString(133, "Photo Studio", 3), "Opens when the Photo Studio reaches level 3");
    EXPECT_EQ(localization.GetString(6002, 10, "Lounge Bar"), "Hire 10 staff in the Lounge Bar");
    // The argument's position decides the placeholder, not the order of the words: 2 fills {0} and
    // 5 fills {1}, yet the sentence shows 5 first. A translation may move the placeholders, but
    // callers must keep their argument order.
    EXPECT_EQ(localization.GetString(6012, 2, 5), "Finish 5 broadcasts on platform level 2 or higher");
    // Texts put together on screen: a skill's condition before its body, the level before it.
    EXPECT_EQ(localization.GetString(16) + localization.GetString(19, "40%", 5),
              "When the scene matches her personality:\n40% chance to raise her charm by 5.");
    // Both parts carry their own line break at the end, so the caller joins them without adding
    // one. Trimming the text of key 28 or key 18 would run the lines together.
    EXPECT_EQ(localization.GetString(28, 5) + localization.GetString(18),
              "Learned at level 5:\nIn every room:\n");
    // Braces only ever open a {0}..{2} placeholder.
    for (int key = 0; key < 20000; ++key) {
        // Keys are probed by number because the loop needs no list of them; a key without a text
        // yields nothing and is skipped. Texts with keys of 20000 or above are not looked at. The
        // raw text is needed here, since GetString would already have filled the placeholders.
        auto text = localization.GetRawString(std::to_string(key));
        if (!text) continue;
        for (std::size_t i = 0; i < text->size(); ++i) {
            if ((*text)[i] == '{') {
                // The length test comes first so the two characters after the brace are read only
                // if they exist. In "{0}" at the very end of a text, i + 2 is the last index and
                // passes; "{10}" fails because its third character is a digit, not a closing
                // brace.
                EXPECT_TRUE(i + 2 < text->size() && (*text)[i + 1] >= '0' && (*text)[i + 1] <= '2' && (*text)[i + 2] == '}')
                    << "key " << key << ": " << *text;
            } else if ((*text)[i] == '}') {
                // Catches a closing brace without an opening one two places earlier. Together with
                // the branch above, this leaves {0}, {1} and {2} as the accepted uses of braces.
                EXPECT_TRUE(i >= 2 && (*text)[i - 2] == '{') << "key " << key << ": " << *text;
            }
        }
    }

    Platform::ConfigStore config(assets);
    CsvConfigHelper configReader;
    std::string text = TableTest::ReadFile(TableTest::SourceDir() / "data/config/GlobalConfig.csv");
    ASSERT_TRUE(configReader.ParseData(config, text, nullptr, error)) << error;
    // The default is an empty string, so a missing key and a key with an empty value both fail
    // here.
    EXPECT_FALSE(config.GetString("Game.DefaultNicknames", "").empty());
}

// One fault in the tables and the diagnostic it must cause. The family only labels the failure
// output; breakIt receives a copy of the shipped content that it may change freely; file is a bare
// file name, compared without its folder.
struct RowCase {
    const char* family;
    std::function<void(ContentSet&)> breakIt;
    const char* file;     // the table the diagnostic names
    const char* message;  // a fragment of it
};

TEST_F(ContentFixture, EachRuleFamilyCatchesItsFault) {
    // Row indexes count from 0 and follow the order of the shipped source, so rows[4] of UserLevel
    // is level 5: setting it to 7 leaves the gap the first case expects. Moving shipped rows can
    // therefore make a case hit a different row. Where a case searches by Id or another field
    // instead, the row order doesn't matter.
    const RowCase cases[] = {
        {"level tables",
         [](ContentSet& c) { c.UserLevel.rows[4].Level = 7; }, "UserLevel.txt", "level 5 is missing"},
        {"level tables",
         [](ContentSet& c) { c.LiveSceneUnlock.rows[1].NeedResourceCount = 0; }, "LiveSceneUnlock.txt",
         "scenes could never pass it"},
        {"random picks",
         [](ContentSet& c) { c.LiveComment.rows.back().Id = 500; }, "LiveComment.txt", "without gaps"},
        {"items",
         [](ContentSet& c) { c.MainMission.rows[0].Rewards[0].GameItemType = static_cast<GameItemType>(6); },
         "MainMission.txt", "has no GameItem row"},
        {"items",
         [](ContentSet& c) { c.ItemIAP.rows[6].Rewards.front().CustomDataInt.clear(); }, "ItemIAP.txt",
         "needs 1 extra ints"},
        {"items",
         [](ContentSet& c) {
             // The first extra int names the anchor and the second the clothes. The anchor stays
             // 1, so the count of extra ints is right and it is the ownership rule that has to
             // object.
             c.MainMissionGroupReward.rows[1].Rewards.front().CustomDataInt = {1, 99};  // not her clothes
         },
         "MainMissionGroupReward.txt", "are not clothes of anchor 1"},
        {"items",  // investments pay no permits
         [](ContentSet& c) {
             for (auto& g : c.GameItem.rows) {
                 if (g.Id == 5) g.SourceByFunction = {7};
             }
         },
         "GameItem.txt", "source function 7 never gives item kind 5"},
        {"items",  // the draw gives an anchor's own shards, not the R shards
         [](ContentSet& c) {
             for (auto& g : c.GameItem.rows) {
                 if (g.Id == 17) g.SourceByFunction = {11, 9};
             }
         },
         "GameItem.txt", "source function 9 never gives item kind 17"},
        {"shortfall",  // coins with no ad, no diamond price and no function
         [](ContentSet& c) {
             for (auto& g : c.GameItem.rows) {
                 if (g.Id == 3) {
                     // All three sources have to go together, because one that remained would
                     // still give the shortfall dialog something to offer. The -1 stands for no
                     // function.
                     g.SourceByAD = 0;
                     g.OneDiamondValue = 0;
                     g.SourceByFunction = {-1};
                 }
             }
         },
         "GameItem.txt", "item kind 3 is a price, but the shortfall dialog has no source"},
        {"shortfall",  // an ad whose daily cap is 0 is no source
         [](ContentSet& c) {
             for (auto& g : c.GameItem.rows) {
                 if (g.Id == 10) {
                     g.OneDiamondValue = 0;
                     g.SourceByFunction = {-1};
                 }
             }
             // The item's link to its ad is left in place here, unlike in the case above. The ad
             // still exists but can't be watched, so this case fails if the rule merely checks
             // that an ad is linked.
             for (auto& a : c.ItemAD.rows) a.TimesInDaily = 0;
         },
         "GameItem.txt", "item kind 10 is a price"},
        {"shortfall",
         [](ContentSet& c) {
             for (auto& a : c.ItemAD.rows) {
                 // Only the front reward is changed, because the rule compares the first item the
                 // ad gives with the item the dialog offers it for.
                 if (a.Id == 3) a.Rewards.front().GameItemType = static_cast<GameItemType>(2);
             }
         },
         "GameItem.txt", "ad 3 gives item kind 2 first, but the shortfall dialog offers it as item kind 3"},
        {"shortfall",
         [](ContentSet& c) {
             for (auto& g : c.GameItem.rows) {
                 // The price of kind 14 appears in two places, and this changes one of them: its
                 // own row now says 40 while the other listing still says 30.
                 if (g.Id == 14) g.OneDiamondValue = 40;
             }
         },
         "GameItem.txt", "lists item kind 14 at 30 diamonds, but that kind's own price is 40"},
        {"shop",
         [](ContentSet& c) { c.ShopItem.rows[0].ProductId = c.ItemIAP.Find(7)->ProductId; }, "ShopItem.txt",
         "the promotion pack is not sold in the shop"},
        {"anchors",
         [](ContentSet& c) { c.Anchor.rows[0].AllClothes.push_back(9999); }, "Anchor.txt", "clothes 9999 have no row"},
        {"anchors",
         [](ContentSet& c) {
             for (auto& a : c.Anchor.rows) {
                 // Applies to all anchors of rarity 3, since a single one left drawable would
                 // satisfy the rule.
                 if (a.Rarity == 3) a.DrawCardType = -1;
             }
         },
         "Anchor.txt", "rarity 3 can always be drawn"},
        {"card draw",  // an empty card for a roll above 9990
         [](ContentSet& c) { c.AnchorCardRandom.rows[0].Random[6] -= 10; }, "AnchorCardRandom.txt",
         "the class weights add up to 9990, not 10000"},
        {"card draw",
         [](ContentSet& c) { c.AnchorCardRandom.rows[0].Random[0] += 1; }, "AnchorCardRandom.txt",
         "add up to 10001"},
        {"anchors",  // drawable only once owned is not enough for the first draws
         [](ContentSet& c) {
             for (auto& a : c.Anchor.rows) {
                 if (a.Rarity == 1) a.DrawCardType = 1;
             }
         },
         "Anchor.txt", "rarity 1 can always be drawn"},
        {"anchors",
         [](ContentSet& c) { c.LiveGift.rows.erase(c.LiveGift.rows.begin(), c.LiveGift.rows.begin() + 2); },
         "AnchorSkill.txt", "no live gift of quality 1"},
        {"videos",  // a third Daily video for anchor 1 has no clip
         [](ContentSet& c) { c.Anchor.rows[0].DanceVideoCount[0] = 3; }, "LiveVideo.txt",
         "anchor 1's clip MiaSol/MiaSol_Daily_3 has no row"},
        {"videos",
         [](ContentSet& c) { c.LiveVideo.rows[0].Clip = "MiaSol/MiaSol_Disco_1"; }, "LiveVideo.txt",
         "no room plays MiaSol/MiaSol_Disco_1"},
        {"videos",
         [](ContentSet& c) { c.LiveVideo.rows[1].Seconds = 0.0f; }, "LiveVideo.txt", "length above 0"},
        {"anchors",
         [](ContentSet& c) { c.AnchorUpgradeReward.rows.erase(c.AnchorUpgradeReward.rows.begin() + 4); },
         "AnchorUpgradeReward.txt", "anchor 1 has no value totals for level 5"},
        {"forms",
         [](ContentSet& c) { c.TrainingPlans.rows[0].UIForm = 10999; }, "TrainingPlans.txt", "10006 or 10018"},
        {"forms",
         [](ContentSet& c) {
             for (auto& f : c.UIForm.rows) {
                 if (f.Id == 10997) f.UIGroupName = "Default";
             }
         },
         "UIForm.txt", "the float form must sit"},
        {"forms",
         [](ContentSet& c) {
             for (auto& f : c.UIForm.rows) {
                 // Each form of the group has to move; with one left in Dialog-0 the group would
                 // still be in use.
                 if (f.UIGroupName == "Dialog-0") f.UIGroupName = "Dialog";
             }
         },
         "UIForm.txt", "the back key closes no dialog"},
        {"sounds",
         [](ContentSet& c) { c.LiveScene.rows[0].BGMID = 82000; }, "LiveScene.txt", "is not music"},
        {"missions",
         [](ContentSet& c) { c.MainMission.rows[2].Mission.CustomDataInt.clear(); }, "MainMission.txt",
         "needs 1 parameters"},
        {"missions",
         [](ContentSet& c) { c.DailyMission.rows[0].Mission.UnifyMissionType = static_cast<UnifyMissionType>(77); },
         "DailyMission.txt", "kind 77 does not exist"},
        {"missions",
         [](ContentSet& c) { c.UnifyMission.rows[22].WeeklyGuideIds = {6, 8}; },  // kind 23 names no building
         "UnifyMission.txt", "needs a text this Go button does not pass"},
        {"missions",  // kind 6 counted: building 5's anchors would count for building 3
         [](ContentSet& c) { c.UnifyMission.rows[5].UseHistoryData = false; }, "UnifyMission.txt",
         "mission kind 6 without UseHistoryData counts reports from every building"},
        {"missions",
         [](ContentSet& c) { c.MainMissionGroupReward.rows[1].Rewards.front().CustomDataInt = {1}; },
         "MainMissionGroupReward.txt", "needs 2 extra ints"},
        {"missions",
         [](ContentSet& c) { c.MainMissionGroupReward.rows[0].GroupType = 3; }, "MainMissionGroupReward.txt",
         "GroupType is 1 (training plan) or 2 (normal reward)"},
        {"missions",
         [](ContentSet& c) { c.TrainingPlans.rows[1].AnchorID = 40; }, "TrainingPlans.txt", "anchor 40 does not exist"},
        {"missions",
         [](ContentSet& c) { c.DailyMissionProgressReward.rows.back().Point = 100000; },
         "DailyMissionProgressReward.txt", "the day's missions give"},
        {"guides",
         [](ContentSet& c) { c.Guide.rows[0].NextId = c.Guide.rows[0].Id; }, "Guide.txt", "never ends"},
        {"guides",
         [](ContentSet& c) { c.Guide.rows.erase(c.Guide.rows.begin()); }, "Guide.txt", "guide 1 is started by the code"},
        {"guides",  // the platform's Start step would look for its form while the scene choice opens
         [](ContentSet& c) {
             for (auto& g : c.Guide.rows)
                 if (g.Id == 4) g.WaitUIOpenType = 10302;
         },
         "FingerGuide.txt", "points into form 10306 but waits for form 10302"},
        {"guides",  // the player level's Go button starts it from the home form
         [](ContentSet& c) { std::erase_if(c.WeeklyFingerGuide.rows, [](const auto& r) { return r.Id == 17; }); },
         "WeeklyFingerGuide.txt", "hint 17 is started by the code and has no row"},
        {"plots",
         [](ContentSet& c) {
             for (auto& p : c.PlotsText.rows) {
                 // Moves all texts of plot 2 to another number, so the plot has no rows left while
                 // the texts themselves stay in the table.
                 if (p.PlotsId == 2) p.PlotsId = 40;
             }
         },
         "PlotsText.txt", "plot 2 is started by the code"},
        {"functions",
         [](ContentSet& c) { c.UnifyFunctionUnlock.rows[6].UnlockCondition = "1,42,2"; }, "UnifyFunctionUnlock.txt",
         "building 42 does not exist"},
        {"functions",
         [](ContentSet& c) { c.UnifyFunctionUnlock.rows[1].UnlockCondition = "3,2"; }, "UnifyFunctionUnlock.txt",
         "open from player level 1"},
        {"functions",  // the profit race would never start
         [](ContentSet& c) { c.UnifyFunctionUnlock.rows[11].UnlockCondition = "3,1"; }, "UnifyFunctionUnlock.txt",
         "its unlock feedback never plays"},
        {"functions",  // the invest guide would never start
         [](ContentSet& c) { c.UnifyFunctionUnlock.rows[6].UnlockCondition = "2,1"; }, "UnifyFunctionUnlock.txt",
         "its unlock feedback never plays"},
        {"buildings",
         [](ContentSet& c) { c.BuildingUnlock.rows[2].InvestLevelToUnlock = "2-9"; }, "BuildingUnlock.txt",
         "has only 5 points"},
        {"investments",  // a shard without its anchor
         [](ContentSet& c) { c.InvestEventReward.rows[1].Rewards.push_back({static_cast<GameItemType>(7), 4, {1}, {}}); },
         "InvestEventReward.txt", "without its extra ints"},
        {"investments",
         [](ContentSet& c) { c.InvestEventReward.rows[1].Rewards[0].Count = 1; }, "InvestEventReward.txt",
         "halved to nothing"},
        {"investments",
         [](ContentSet& c) {
             DRInvestEventReward again = c.InvestEventReward.rows[0];
             // The copy gets an Id of its own, so the two rows differ in nothing else and the
             // fault is that they answer to the same event, not that an Id is repeated.
             again.Id = 3;
             c.InvestEventReward.rows.push_back(again);
         },
         "InvestEventReward.txt", "this one is never read"},
        {"investments",
         [](ContentSet& c) { c.InvestEventReward.rows[0].EventType = 3; }, "InvestEventReward.txt",
         "event types are 1 (two-choice) and 2 (dispatch)"},
        {"investments",
         [](ContentSet& c) { c.InvestChooseEvent.rows[0].Option.push_back(11013); }, "InvestChooseEvent.txt",
         "the others never show"},
        {"investments",
         [](ContentSet& c) {
             for (auto& a : c.Anchor.rows) {
                 // Style 1 is a style other anchors may share, so this leaves no invalid value
                 // behind. What remains is a dispatch event that asks for a style nobody has.
                 if (a.PersonalStyle == 4) a.PersonalStyle = 1;
             }
         },
         "InvestDispatchEvent.txt", "no anchor has personal style 4"},
        {"economy",
         [](ContentSet& c) { c.UserLevel.rows[11].ProfitToUnlock = 999999999999; }, "UserLevel.txt",
         "the buildings earn"},
        {"economy",  // reachable only with everything at its top
         [](ContentSet& c) {
             // Nine tenths of what every building earns at the highest level its staff limit
             // allows, with the head office at its top.
             auto& row = c.UserLevel.rows[13];
             std::int64_t facility = 0, office = 0, click = 0;
             // Takes the multiple before testing the staff need, because that need is for leaving
             // the level, not for being on it. With a limit of 30 and needs of 10, 20 and 40, the
             // loop stops at the third row and keeps its multiple. This relies on the rows being
             // in rising order of level.
             for (const auto& b : c.BuildingLevel.rows) {
                 facility = b.FacilityProfitMultiple;
                 if (b.StaffNumToUpgrade > row.StaffUpperLimit) break;
             }
             for (const auto& o : c.CompanyLevel.rows) {
                 // Takes the highest value of each column over all head office levels, so the
                 // order of these rows doesn't matter and the two maxima may come from different
                 // rows.
                 office = std::max<std::int64_t>(office, o.AllBuildingProfitMultiple);
                 click = std::max<std::int64_t>(click, o.ClickProfit);
             }
             // The row count is cast because multiplying a signed 64-bit value by an unsigned size
             // would turn the whole product unsigned. The click profit is added once, outside the
             // product, as it doesn't grow with staff or buildings.
             const std::int64_t best = 10 * row.StaffUpperLimit * office * facility *
                                       static_cast<std::int64_t>(c.BuildingUnlock.rows.size()) + click;
             // Sets the goal just under the ceiling: it can be reached, so the "buildings earn"
             // rule has nothing to say, but the margin is too small. Dividing first keeps the
             // intermediate value small and drops the remainder, so 105 gives 10 * 9 = 90.
             row.ProfitToUnlock = best / 10 * 9;
         },
         "UserLevel.txt", "no margin"},
        {"missions",  // hires stop once every building is at its staff cap
         [](ContentSet& c) {
             // The kind and the target are both set, since the rule depends on how many hires the
             // mission asks for as well as on what it counts.
             c.DailyMission.rows[3].Mission.UnifyMissionType = static_cast<UnifyMissionType>(23);
             c.DailyMission.rows[3].Mission.MissionTarget = 10;
         },
         "DailyMission.txt", "stops being doable"},
        {"missions",  // a level, once reached, is never reached again
         [](ContentSet& c) { c.DailyMission.rows[3].Mission.UnifyMissionType = static_cast<UnifyMissionType>(9); },
         "DailyMission.txt", "stops being doable"},
        {"missions",  // more draws than the day's tickets
         [](ContentSet& c) {
             for (auto& row : c.DailyMission.rows) {
                 // The shipped missions and track give 1 ticket a day, so a target of 2 draws is
                 // the smallest that can't be met from them.
                 if (static_cast<int>(row.Mission.UnifyMissionType) == 18) row.Mission.MissionTarget = 2;
             }
         },
         "DailyMission.txt", "the day's missions and track give 1 tickets"},
        {"economy", [](ContentSet& c) { RetypeAllRewards(c, 5, 3); },
         "GameItem.txt", "pays for head office upgrades but no reward gives it"},
    };
    // Runs the validator once per case and looks for the expected diagnostic among those returned.
    // Other diagnostics beside it don't fail the case, because one change can break several rules.
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.family) + ": " + c.message);
        // A fresh copy for each case keeps faults from adding up; a diagnostic left over from an
        // earlier change could otherwise satisfy a later case.
        ContentSet broken = _content;
        c.breakIt(broken);
        auto diagnostics = ValidateContent(broken);
        bool found = false;
        for (const auto& d : diagnostics) {
            // Text and file must match in the same diagnostic. The path is cut to its file name
            // because the tables were read from a temporary folder whose name changes.
            if (d.message.find(c.message) != std::string::npos &&
                fs::path(d.file).filename().string() == c.file) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << Join(diagnostics);
    }
}

// A row fault points at the row's own line in its source.
TEST_F(ContentFixture, RowDiagnosticsNameTheSourceLine) {
    ContentSet broken = _content;
    broken.MainMission.rows[2].Mission.CustomDataInt = {99};  // mission 3: hire in building 99
    auto diagnostics = ValidateContent(broken);
    // Demands exactly one diagnostic, which is stricter than the table of cases above, and stops
    // here otherwise, since the lines below index the first element.
    ASSERT_EQ(diagnostics.size(), 1u) << Join(diagnostics);
    EXPECT_EQ(fs::path(diagnostics[0].file).filename(), "MainMission.txt");
    // Line 1 is the column comment, so row 3 sits on line 4.
    EXPECT_EQ(diagnostics[0].line, 4);
    EXPECT_EQ(diagnostics[0].message, "building 99 does not exist");
}

// One fault in a companion file, written as a text replacement for Edit: from must occur in the
// shipped file, and its first occurrence is replaced. The file path is relative to the data
// folder. Cases that leave out warning expect an error.
struct FileCase {
    const char* family;
    const char* file;
    const char* from;
    const char* to;
    const char* message;
    bool warning = false;  // reported, and the lint still passes
};

// The rules that read the dictionary, the asset-id table and the global configuration beside
// the tables folder.
TEST_F(ContentFixture, CompanionFileRulesCatchTheirFaults) {
    // Search texts that start with a newline and end with "|" pin a dictionary key exactly.
    // Renaming a key, as from 143 to 9143, removes it without changing the number of lines, while
    // turning 2002 into 2001 makes a duplicate. For texts without a key, such as "level {0}\n",
    // the first occurrence in the file must be the one the message names.
    const FileCase cases[] = {
        {"dictionary", "localization/uiText_English.csv", "\n143|", "\n9143|", "key 143 is read by the code"},
        {"dictionary", "localization/uiText_English.csv", "\n2001|", "\n92001|", "Name: dictionary key 2001 does not exist"},
        {"dictionary", "localization/uiText_English.csv", "\n2002|", "\n2001|", "key 2001 is defined twice"},
        {"edge spaces", "localization/uiText_English.csv", "\n44|Upgrade\n", "\n44|Upgrade \n",
         "the text of key 44 ends with a space", true},
        {"edge spaces", "localization/uiText_English.csv", "\n48|Level", "\n48| Level",
         "the text of key 48 begins with a space", true},
        {"placeholders", "localization/uiText_English.csv", "level {0}\n", "level {0} of {1}\n",
         "key 119: {1} is beyond the 1 argument(s) the code fills in"},
        {"placeholders", "localization/uiText_English.csv", "reaches level {1}", "levels up",
         "key 133: the text lacks {1}, which the code fills in"},
        {"placeholders", "localization/uiText_English.csv", "\n6010|Raise {0} to level {1}", "\n6010|Raise {0}",
         "key 6010: the text lacks {1}, which the mission list (kind 10) fills in"},
        {"placeholders", "localization/uiText_English.csv", "Finish {0} live", "Finish {1} live",
         "key 6005: {1} is beyond the 1 argument(s) the mission list (kind 5) fills in"},
        {"placeholders", "localization/uiText_English.csv", "\n2001|Mia Sol", "\n2001|Mia {0}",
         "key 2001: {0} is beyond the 0 argument(s) the Name column fills in"},
        {"assets", "config/ResourcesIdentification.xml", "AssetID=\"60002\"", "AssetID=\"69002\"",
         "gift effect 60002 has no asset path"},
        {"assets", "config/ResourcesIdentification.xml", "AssetID=\"82000\"", "AssetID=\"10666\"",
         "asset 10666 is listed twice"},
        {"assets", "config/ResourcesIdentification.xml", "AssetPath=\"Assets/GameAsset/Sounds",
         "AssetPath=\"Sounds", "must begin with Assets/"},
        {"config", "config/GlobalConfig.csv", "|Game.DefaultNicknames|", "|Game.DefaultName|",
         "Game.DefaultNicknames"},
        {"config", "config/GlobalConfig.csv", "|Game.DefaultNicknames|", "|Game.DefaultNicknames|x|",
         "exactly 4 fields"},
        {"config", "config/GlobalConfig.csv", "|Link.PrivacyPolicy|", "|Link.Privacy|",
         "Link.PrivacyPolicy, a page the settings dialog links to, is not defined"},
        {"config", "config/GlobalConfig.csv", "|Link.LicenceAgreement|https://", "|Link.LicenceAgreement|javascript:",
         "Link.LicenceAgreement is not an absolute http or https address"},
        {"config", "config/GlobalConfig.csv", "|RewardFly.ItemMaxIcons|20", "|RewardFly.ItemMaxIcons|0",
         "RewardFly.ItemMaxIcons must be a whole number of at least 1: 0"},
        {"config", "config/GlobalConfig.csv", "|RewardFly.ItemIconSize|70", "|RewardFly.ItemIconSize|big",
         "RewardFly.ItemIconSize must be a number of at least 1: big"},
        {"config", "config/GlobalConfig.csv", "|RewardFly.ItemHopHeight|", "|RewardFly.HopHeight|",
         "RewardFly.ItemHopHeight, a reward-fly setting, is not defined"},
        {"atlases", "config/SpriteAtlases.csv", "|GameItem/GameItemIcon|Coin\n", "",
         "icon GameItem/GameItemIcon/Coin is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|GameItem/GameItemBg|card_purple_2X\n", "",
         "background GameItem/GameItemBg/card_purple_2X is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|Anchor/Icon|Anchor_3\n", "",
         "icon Anchor/Icon/Anchor_3 is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|Anchor/GiftIcon|Gift_2\n", "",
         "icon Anchor/GiftIcon/Gift_2 is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|LiveModule/LiveIcon|gift_5\n", "",
         "gift card icon LiveModule/LiveIcon/gift_5 is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|InvestUI/InvestEvent|Event6\n", "",
         "picture InvestUI/InvestEvent/Event6 is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|FunctionIcon|icon_Shop\n", "",
         "function icon FunctionIcon/icon_Shop is not in the atlas list"},
        {"atlases", "config/SpriteAtlases.csv", "|ShopUI|point_white", "|ShopUI|point_white\n|ShopUI|point_white",
         "ShopUI/point_white is listed twice"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(std::string(c.family) + ": " + c.message);
        fs::path path = _root / c.file;
        // Kept in memory so the file can be put back after the case; the edits go to the shared
        // copy on disk, not to a copy per case as with table rows.
        std::string original = TableTest::ReadFile(path);
        Edit(c.file, c.from, c.to);
        // The tables haven't changed since SetUp. The fault is seen because the validator finds
        // the companion files through the tables' own paths and reads them anew.
        auto diagnostics = ValidateContent(_content);
        bool found = false;
        for (const auto& d : diagnostics) {
            if (d.message.find(c.message) != std::string::npos) {
                found = true;
                // Checks the severity of the matching diagnostic too, so a rule that turns from
                // warning into error, or the reverse, is noticed.
                EXPECT_EQ(d.warning, c.warning) << d.ToString();
            }
        }
        EXPECT_TRUE(found) << Join(diagnostics);
        std::vector<Diagnostic> lint;
        // The lint must pass exactly when the case expects a warning, hence the comparison with
        // the flag. This also takes the fault through tablec's entry point, which reads the tables
        // from disk again.
        EXPECT_EQ(TableCompiler::Lint(_root / "tables", lint), c.warning) << Join(lint);
        // Puts the shipped bytes back before the next case. Without this, later cases on the same
        // file would start from a broken one, and their lint result would no longer depend on
        // their own fault.
        std::ofstream(path, std::ios::binary) << original;
    }
    // Done after the loop because the file isn't restored. A missing dictionary must be reported
    // once, not as a missing text for each key the tables and the code refer to.
    fs::remove(_root / "localization" / "uiText_English.csv");
    auto diagnostics = ValidateContent(_content);
    ASSERT_EQ(diagnostics.size(), 1u) << Join(diagnostics);
    EXPECT_NE(diagnostics[0].message.find("dictionary is missing"), std::string::npos);
}

// A tables folder on its own: the rules needing the dictionary and the configuration say they
// are skipped (warnings, so the lint passes), or run on folders given in their place.
TEST_F(ContentFixture, ATablesFolderAloneSkipsTheCompanionRulesOrTakesTheirFolders) {
    // The extra level gives the copied tables a parent folder without localization or config
    // beside them. It lies inside _root, so TearDown removes it as well.
    const fs::path alone = _root / "alone" / "tables";
    // Only the parent is made here; the copy creates the tables folder itself but wouldn't create
    // a missing parent.
    fs::create_directories(alone.parent_path());
    fs::copy(_root / "tables", alone, fs::copy_options::recursive);
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(TableCompiler::Lint(alone, diagnostics)) << Join(diagnostics);
    // One diagnostic for each companion source: dictionary, asset ids, global configuration and
    // sprite atlases. A rule group added without its own skip message, or one that reports faults
    // instead of skipping, changes this count or the texts checked below.
    ASSERT_EQ(diagnostics.size(), 4u) << Join(diagnostics);
    const std::string all = Join(diagnostics);
    for (const char* skipped : {"the dictionary rules are skipped", "the asset-id rules are skipped",
                                "the global-configuration rules are skipped", "the sprite-atlas rules are skipped"}) {
        EXPECT_NE(all.find(skipped), std::string::npos) << skipped << "\n" << all;
    }
    for (const Diagnostic& d : diagnostics) EXPECT_TRUE(d.warning) << d.ToString();

    TableCompiler::Options options;
    options.companions = {_root / "localization", _root / "config"};
    diagnostics.clear();
    EXPECT_TRUE(TableCompiler::Lint(alone, diagnostics, options)) << Join(diagnostics);
    // With both folders given, the skip warnings must be gone too, which shows that the rules ran
    // rather than being passed over quietly.
    EXPECT_TRUE(diagnostics.empty()) << Join(diagnostics);
    // The given folders are the ones read.
    Edit("localization/uiText_English.csv", "\n143|", "\n9143|");
    diagnostics.clear();
    // The edited dictionary is the one under _root, which the tables folder can't find by itself,
    // so the failure proves that the lint read it through the options.
    EXPECT_FALSE(TableCompiler::Lint(alone, diagnostics, options));
    EXPECT_NE(Join(diagnostics).find("key 143 is read by the code"), std::string::npos) << Join(diagnostics);
    // A folder given that is not there is an error, not a skip.
    options.companions.config = _root / "nowhere";
    diagnostics.clear();
    EXPECT_FALSE(TableCompiler::Lint(alone, diagnostics, options));
}

// Content built in memory has no folder to find companions in; only the table rules run.
TEST_F(ContentFixture, InMemoryContentSkipsTheCompanionFiles) {
    ContentSet inMemory = _content;
    ForEachRowType([&](auto type) {
        using Row = typename decltype(type)::type;
        // The file path stored with each table is what leads the validator to the companion
        // folders. It is cleared for all row types, since a single path left in place could still
        // point to them.
        inMemory.Get<Row>().file.clear();
    });
    // With the folder gone, a rule that still tried to open a companion file would find it missing
    // and report that.
    fs::remove_all(_root);
    auto diagnostics = ValidateContent(inMemory);
    // Not even the skip warnings are expected here, unlike for a tables folder on disk that stands
    // alone.
    EXPECT_TRUE(diagnostics.empty()) << Join(diagnostics);
}

}  // namespace
}  // namespace QXGame
