// A whole broadcast in a whole game on the shipped content: three anchors on platform 1 in scene
// 101, handed to the broadcast form inside the live state as the set-up forms hand it, played
// room by room to the hand-over to the settlement; then the ways a broadcast ends early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/live/LiveSceneData.h"
#include "anchors_live/live/onair/LiveHeat.h"
#include "anchors_live/live/onair/LiveManager.h"
#include "anchors_live/live/onair/LiveOnAirWidgets.h"
#include "anchors_live/live/onair/LiveUI.h"
#include "anchors_live/live/video/MultipleCacheVideoPlayer.h"
#include "core/boot/BootFixture.h"
#include "core/data/DataTableAccess.h"
#include "core/data/UserProxy.h"
#include "core/states/GameStates.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"
#include "ui/UGUIParams.h"
#include "ui/rewards/RewardFly.h"
#include "ui/UIComponentExtend.h"

namespace QXGame::Testing {
namespace {

using Platform::GameObject;

// What a broadcast left behind.
struct Outcome {
    std::vector<std::int32_t> roomAnchors;
    std::int32_t heat = 0;
    std::int32_t barShows = 0;
    std::int64_t fans = 0;
    std::vector<GameItemData> rewards;
    std::int32_t liveTimes = 0;
    std::int32_t finishCount = 0;
    bool settlementHasRecord = false;
    // Tail effects still held by resting fly icons once every flight has landed.
    int strandedEffects = 0;
};

class LiveBroadcastRunTest : public ShippedBootFixture {
protected:
    static constexpr std::int32_t kPlatform = 1;
    static constexpr std::int32_t kScene = 101;

    // A first start standing in the live state (its platform form open), three anchors signed.
    void BootIntoLiveState() {
        StartShippedGame();
        GameStateManager::ChangeGameState<GameState_Live>();
        ASSERT_TRUE(StepUntil([] { return GameStateManager::CurrentStateName() == "GameState_Live" && !GameStateManager::IsSwitching(); }, 600));
        for (std::int32_t id : {1, 2, 3}) {
            AnchorData* anchor = ProxyManager::AnchorProxy()->GetAnchorData(id);
            ASSERT_NE(anchor, nullptr);
            anchor->isUnlock = true;
            anchor->level = 10;
        }
    }

    LiveSceneDataPtr Prepare() {
        auto live = LiveSceneData::Create(GameTableRow<DRLivePlatform>(kPlatform));
        live->LiveSceneUnlockData = &ProxyManager::LiveProxy()->GetLiveSceneUnlockData(kScene);
        seats.resize(3);
        for (std::int32_t id : {1, 2, 3}) live->AddLiveAnchorData(ProxyManager::AnchorProxy()->GetAnchorData(id), &seats[id - 1]);
        return live;
    }

    // The swap the anchor choice makes: its form for the broadcast form, with the record.
    LiveManager* OpenBroadcast(const LiveSceneDataPtr& live) {
        UGUIParamsPtr bag = UGUIParams::Create();
        bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), live);
        const UIFormType from = FormOpen(UIFormType::LiveChoosePlatformUI) ? UIFormType::LiveChoosePlatformUI : UIFormType::Undefined;
        GameStateManager::ChangeUIInGameState(from, UIFormType::LiveUI, bag);
        if (!Driver().UntilForm(static_cast<std::int32_t>(UIFormType::LiveUI), 5.0)) return nullptr;
        auto* form = dynamic_cast<LiveUI*>(Driver().FindForm(static_cast<std::int32_t>(UIFormType::LiveUI)));
        return form ? form->liveManager.Get() : nullptr;
    }

    int StrandedFlightEffects() {
        GameObject* layer = RewardFlyManager::Instance().Parent();
        if (!layer) return -1;
        int stranded = 0;
        for (GameObject* element : layer->Children())
            if (element->GetComponent<FlyElement>() && !element->ActiveSelf()) stranded += element->ChildCount() - 1;
        return stranded;
    }

    bool SettlementOpen() { return FormOpen(UIFormType::LiveSettlement); }

    Outcome Collect(LiveManager& manager, const LiveSceneDataPtr& live) {
        Outcome o;
        for (const auto& room : live->LiveRoomDataList) o.roomAnchors.push_back(room->LiveAnchorData->AnchorData->id);
        o.heat = live->GetHeatCount();
        if (LiveHeatContent* heat = manager.HeatContent.Get()) o.barShows = heat->Progress->ShownCount();
        o.fans = live->GetAddFans();
        o.rewards = live->GetReward();
        o.liveTimes = ProxyManager::LiveProxy()->GetLiveTimes(kPlatform);
        o.finishCount = manager.FinishCount();
        return o;
    }

    // Steps until the settlement opened (true) or `seconds` passed.
    bool UntilSettlement(double seconds) {
        return StepUntil([&] { return SettlementOpen(); }, static_cast<int>(seconds * 60));
    }

    bool SettlementHolds(const LiveSceneDataPtr& live) {
        auto* form = dynamic_cast<UGuiForm*>(Driver().FindForm(static_cast<std::int32_t>(UIFormType::LiveSettlement)));
        if (!form) return false;
        const UGUIParamsPtr& bag = form->Params();
        return bag && bag->GetEnumParams<LiveSceneDataPtr>(std::string(LiveSceneData::LiveSceneDataTag)) == live;
    }

    // One broadcast watched to the end.
    Outcome Watch() {
        BootIntoLiveState();
        LiveSceneDataPtr live = Prepare();
        LiveManager* manager = OpenBroadcast(live);
        EXPECT_NE(manager, nullptr);
        if (!manager) return {};
        // Rooms follow one another; the heat of each is in the bar before the next begins.
        std::int32_t seen = 0;
        const bool ended = StepUntil(
            [&] {
                if (manager->FinishedRooms() > seen) {
                    ++seen;
                    std::int32_t sum = 0;
                    for (std::int32_t i = 0; i < seen; ++i) sum += live->LiveRoomDataList[static_cast<size_t>(i)]->HeatCount();
                    EXPECT_EQ(manager->HeatContent->Progress->NewCount(), sum) << "after room " << seen;
                }
                return SettlementOpen();
            },
            60 * 60 * 4);
        EXPECT_TRUE(ended) << "no settlement after " << seen << " rooms";
        EXPECT_EQ(seen, static_cast<std::int32_t>(live->LiveRoomDataList.size()));
        Outcome o = Collect(*manager, live);
        o.settlementHasRecord = SettlementHolds(live);
        StepSeconds(3.0);
        o.strandedEffects = StrandedFlightEffects();
        return o;
    }

    std::vector<PlainAnchorSlot> seats;
};

TEST_F(LiveBroadcastRunTest, AWatchedBroadcastPlaysEveryRoomAndHandsOverTheSameResultsEveryRun) {
    const Outcome first = Watch();
    // Three main anchors: each has two rooms, in placing order twice.
    EXPECT_EQ(first.roomAnchors, (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_GT(first.heat, 0);
    EXPECT_EQ(first.barShows, first.heat) << "the bar shows the heat the settlement is paid from";
    EXPECT_EQ(first.liveTimes, 1);
    EXPECT_EQ(first.finishCount, 1);
    EXPECT_TRUE(first.settlementHasRecord) << "the settlement was not handed the broadcast";
    EXPECT_EQ(first.strandedEffects, 0) << "fly icons at rest still hold their tail effects";

    ClearRunDisk();
    NextRun(0);
    const Outcome second = Watch();
    EXPECT_EQ(second.roomAnchors, first.roomAnchors);
    EXPECT_EQ(second.heat, first.heat);
    EXPECT_EQ(second.fans, first.fans);
    EXPECT_EQ(second.rewards, first.rewards);
    EXPECT_EQ(second.liveTimes, 1);
}

// Every early end counts one broadcast at most, and only the endings that finish it hand over.
struct EarlyEnd {
    const char* name;
    bool skipShown;
    bool settles;
};

class LiveBroadcastEarlyEndTest : public LiveBroadcastRunTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(LiveBroadcastEarlyEndTest, EndsCleanlyOnce) {
    const EarlyEnd& c = GetParam();
    BootIntoLiveState();
    GameEntry::Setting->SetBool(Constant::Setting::Debugger_SkipLive, c.skipShown);
    LiveSceneDataPtr live = Prepare();
    LiveManager* manager = OpenBroadcast(live);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->SkipButton->gameObject()->ActiveSelf(), c.skipShown) << "the skip button follows the developer toggle";
    // Into the first room's show.
    ASSERT_TRUE(StepUntil([&] { return manager->CurrentRoomIndex() == 0; }, 600));
    StepSeconds(1.5);
    const std::int32_t fullHeat = live->GetHeatCount();

    const std::string how = c.name;
    if (how == "skip") {
        ASSERT_TRUE(Driver().Click(static_cast<std::int32_t>(UIFormType::LiveUI), "SkipButton").ok);
        // The last video's end arriving too (in the same frame) counts nothing more.
        manager->VideoEnd(static_cast<std::int32_t>(live->LiveRoomDataList.size()) - 1);
    } else if (how == "close") {
        UIComponentExtend::CloseUIForm(*GameEntry::UI, static_cast<std::int32_t>(UIFormType::LiveUI));
    } else if (how == "failing video") {
        MultipleCacheVideoPlayer::VideoPlayerData* playing = manager->VideoPlayer->GetCurrentPlayingVideoPlayerData();
        ASSERT_NE(playing, nullptr);
        playing->VideoPlayer->InjectError("decoder failure");
    }
    const bool settled = UntilSettlement(30.0);
    EXPECT_EQ(settled, c.settles);
    EXPECT_FALSE(FormOpen(UIFormType::LiveUI)) << "the broadcast form stayed";
    EXPECT_EQ(ProxyManager::LiveProxy()->GetLiveTimes(kPlatform), c.settles ? 1 : 0);
    if (c.settles) {
        EXPECT_TRUE(SettlementHolds(live));
        EXPECT_EQ(live->GetHeatCount(), fullHeat) << "an early end settles the full heat";
    }
    // Nothing of the broadcast runs on: no room chain, no feed, no cards.
    const std::int32_t rooms = manager->FinishedRooms();
    StepSeconds(20.0);
    EXPECT_EQ(manager->FinishedRooms(), rooms);
    EXPECT_EQ(manager->CurrentRoomIndex(), -1);
    EXPECT_LE(manager->FinishCount(), 1);
    EXPECT_EQ(ProxyManager::LiveProxy()->GetLiveTimes(kPlatform), c.settles ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, LiveBroadcastEarlyEndTest,
                         ::testing::Values(
                             // The developers' skip in the first room: counted and settled in full.
                             EarlyEnd{"skip", true, true},
                             // Closing the form while a room waits: no settlement, nothing counted.
                             EarlyEnd{"close", false, false},
                             // The playing clip fails: the broadcast ends there and settles.
                             EarlyEnd{"failing video", false, true}),
                         [](const ::testing::TestParamInfo<EarlyEnd>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(LiveBroadcastRunTest, TheFormShowsTheHeatTheCountersTheTicksAndTheLatestComments) {
    BootIntoLiveState();
    LiveSceneDataPtr live = Prepare();
    LiveManager* manager = OpenBroadcast(live);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(StepUntil([&] { return manager->FinishedRooms() == 2; }, 60 * 60));
    StepSeconds(0.6);
    const std::optional<FormDescription> d = Driver().Describe(static_cast<std::int32_t>(UIFormType::LiveUI));
    ASSERT_TRUE(d);
    auto text = [&](const std::string& path) {
        for (const WidgetInfo& w : d->widgets)
            if (w.path == path && w.active) return w.text;
        return std::string("(not shown)");
    };
    const std::int32_t twoRooms = live->LiveRoomDataList[0]->HeatCount() + live->LiveRoomDataList[1]->HeatCount();
    EXPECT_EQ(text("HeatContent/Progress/CountText"), std::to_string(twoRooms));
    EXPECT_EQ(text("HeatContent/Progress/TargetCountText"), std::to_string(live->TargetHeatValue()));
    EXPECT_NE(text("HeatContent/Charm/CountText"), "(not shown)");
    EXPECT_EQ(text("CompanyInfo/Name"), UserProxy::UserName());
    // The scene's tags: scene 101 is Cute and Elegant, dancing style Daily.
    std::vector<std::string> tags;
    for (const WidgetInfo& w : d->widgets)
        if (w.active && w.path.starts_with("SceneTagsInfo/") && w.path.ends_with("/Icon") && w.path.find("/Pool/") == std::string::npos)
            tags.push_back(w.atlas + "/" + w.sprite);
    EXPECT_EQ(tags, (std::vector<std::string>{"LiveModule/LiveTag/style-bg_1", "LiveModule/LiveTag/style-bg_2",
                                              "LiveModule/LiveTag/icon_DancingStyle_1"}));
    int ticks = 0, marks = 0, comments = 0;
    for (const WidgetInfo& w : d->widgets) {
        if (w.path == "RoomSlotContent/Row/LiveRoomSlotCell/Tick") {
            ++marks;
            ticks += w.active ? 1 : 0;
        }
        if (w.path == "CommentContent/Area/LiveCommentCell/Text" && w.active && w.text.find(": ") != std::string::npos) ++comments;
    }
    EXPECT_EQ(marks, 6);
    EXPECT_EQ(ticks, 2) << "the two rooms played are ticked";
    EXPECT_GT(comments, 0);
    EXPECT_LT(comments, 40) << "only the latest comments stay on screen";
}

}  // namespace
}  // namespace QXGame::Testing
