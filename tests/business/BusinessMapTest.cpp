// The business map: what each marker shows for its building's state, unlocking from a marker,
// the company tap, the rising income texts, the badges, and the camera the player drags.
#include <gtest/gtest.h>

#include "BusinessScreensFixture.h"
#include "business/map/DragCamera2D.h"
#include "core/states/GameStateServices.h"
#include "platform/scene/Camera.h"
#include "platform/ui/InputRouting.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame::EconomyTest {
namespace {

using State = BuildingInfo::BuildingState;

// Shared base for the map and camera tests. A test first sets the player, investment and item
// data, then calls LoadMap, which leaves the loaded scene in scene and returns the map module;
// markers and the company are reached through that module. Tests then tap, raise events or step
// frames and compare what the markers show with the proxies' data.
class BusinessMapTest : public BusinessScreensFixture {
protected:
    // A missing node counts as not shown, so callers need no null check. ActiveSelf reads the
    // node's own switch, so a hidden parent does not change the answer.
    static bool Shown(const Platform::GameObjectRef& node) { return node.Get() && node->ActiveSelf(); }
    static bool Shown(Platform::Component* part) { return part && part->gameObject()->ActiveSelf(); }
};

// Building 3 shows from player level 2 and unlocks at investment stage 3-1; building 2 unlocks at
// 1-2 and shows from level 1.
TEST_F(BusinessMapTest, EachMarkerShowsItsBuildingsState) {
    struct Case {
        const char* name;
        std::int32_t building;
        std::int32_t userLevel;
        std::int32_t investLevel, investPoint;  // progress reached
        bool unlocked;
        State state;
    };
    // The rows test two separate gates on building 3. At player level 1 with progress 1-1 neither
    // is met and the marker is hidden; level 2 alone gives the lock; progress 3-1 alone gives the
    // hammer, even though the player level is still too low.
    const Case cases[] = {
        {"below its player level and its investment target: hidden", 3, 1, 1, 1, false, State::None},
        {"the player level reached: locked", 3, 2, 1, 1, false, State::Lock},
        {"the investment target reached first: unlockable", 3, 1, 3, 1, false, State::CanUnlock},
        {"shown from the start, target ahead: locked", 2, 1, 1, 1, false, State::Lock},
        {"unlocked", 2, 1, 1, 1, true, State::Unlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        User().userLevel = c.userLevel;
        Invest().InvestData()->investTimes = InvestData::ConvertToInvestTimes(c.investLevel, c.investPoint);
        // The data is written before the map loads because a marker does not follow a plain field
        // write; it takes its state at loading or at a refresh.
        Business().GetBuildingData(c.building).isUnlock = c.unlocked;
        BusinessModule* map = LoadMap();
        ASSERT_NE(map, nullptr);
        BuildingInfo* marker = Marker(map, c.building);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->State(), c.state);
        EXPECT_EQ(marker->gameObject()->ActiveSelf(), c.state != State::None);
        EXPECT_EQ(marker->IncomeText().Running(), c.state == State::Unlock);
        // A hidden marker has no parts worth checking, but its scene must still be destroyed so
        // that the next row loads a map of its own.
        if (c.state == State::None) {
            GetHost().Scene().Destroy(scene);
            StepFrames(1);
            continue;
        }
        EXPECT_EQ(Shown(marker->lockIcon), c.state == State::Lock);
        EXPECT_EQ(Shown(marker->hammerIcon), c.state == State::CanUnlock);
        EXPECT_EQ(Shown(marker->priceText), c.state == State::CanUnlock);
        EXPECT_EQ(Shown(marker->levelText), c.state == State::Unlock);
        EXPECT_EQ(Shown(marker->staffText), c.state == State::Unlock);
        if (c.state == State::CanUnlock) {
            EXPECT_EQ(marker->priceText->GetText(), "300");
        }
        // The name sits lower while the marker shows no figures under it.
        EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*marker->nameText->gameObject()).y, c.state == State::Lock ? 0.0f : 10.0f);
        GetHost().Scene().Destroy(scene);
        StepFrames(1);
    }
}

TEST_F(BusinessMapTest, ReachingTheTargetShowsTheMarkerAtTheNextRefresh) {
    BusinessModule* map = LoadMap();
    BuildingInfo* marker = Marker(map, 3);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->State(), State::None);
    User().userLevel = 2;
    EXPECT_EQ(marker->State(), State::None) << "nothing refreshed yet";
    // The marker's object is inactive at this point, so its listener has to work while hidden;
    // otherwise a hidden marker could never bring itself back.
    EventManager::NotifyEvent(Constant::Event::RefreshBuildingInfo);
    EXPECT_EQ(marker->State(), State::Lock);
    EXPECT_TRUE(marker->gameObject()->ActiveSelf());
}

TEST_F(BusinessMapTest, UnlockingFromTheMarkerTakesExactlyThePriceOrSendsToTheShortfallDialog) {
    RecordMissions();
    BusinessModule* map = LoadMap();
    BuildingInfo* marker = Marker(map, 1);
    ASSERT_EQ(marker->State(), State::CanUnlock);

    // One short of the price of 100. The failed tap must leave the cash and the lock alone and
    // report both figures, 99 held and 100 wanted, to the shortfall dialog.
    SetCount(GameItemType::Cash, 99);
    const DriverResult tap = driver->Click(UiDriver::kSceneView, "BusinessScene/BusinessManager/BusinessModule/Buildings/TrainingCentre");
    ASSERT_TRUE(tap.ok) << tap.reason;
    StepFrames(2);
    EXPECT_FALSE(Business().GetBuildingData(1).isUnlock);
    EXPECT_EQ(Count(GameItemType::Cash), 99);
    ASSERT_EQ(shortfalls.size(), 1u);
    EXPECT_EQ(shortfalls[0].type, GameItemType::Cash);
    EXPECT_EQ(shortfalls[0].current, 99);
    EXPECT_EQ(shortfalls[0].target, 100);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Cash is not enough"});

    SetCount(GameItemType::Cash, 100);
    // The second attempt calls the handler directly, since the tap through the scene view is
    // already covered above. No refresh event is sent here, so the new state and texts must come
    // from the unlock itself.
    marker->OnClick();
    EXPECT_TRUE(Business().GetBuildingData(1).isUnlock);
    EXPECT_EQ(Count(GameItemType::Cash), 0) << "exactly the price unlocks and leaves nothing";
    EXPECT_EQ(marker->State(), State::Unlock);
    EXPECT_EQ(marker->levelText->GetText(), "1");
    EXPECT_EQ(marker->staffText->GetText(), "1");
    ASSERT_FALSE(missions.empty());
    EXPECT_EQ(missions.front().type, UnifyMissionType::UnlockTargetBuilding);
}

TEST_F(BusinessMapTest, ALockedMarkerTellsTheInvestmentStageToReach) {
    BusinessModule* map = LoadMap();
    Marker(map, 2)->OnClick();
    StepFrames(2);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Reach1-2"});
    EXPECT_FALSE(Business().GetBuildingData(2).isUnlock);
}

TEST_F(BusinessMapTest, AnUnlockedMarkerOpensItsBuildingDialog) {
    UnlockBuilding(1);
    BusinessModule* map = LoadMap();
    Marker(map, 1)->OnClick();
    ASSERT_TRUE(driver->UntilForm(static_cast<int32_t>(UIFormType::BuildingInfoUI), 1.0));
    // The addresses are compared, not the values: the dialog must work on the proxy's own record,
    // so that a hire made there is seen by the map.
    EXPECT_EQ(FindForm<BuildingInfoUI>(UIFormType::BuildingInfoUI)->Building(), &Business().GetBuildingData(1));
}

TEST_F(BusinessMapTest, TheCompanyTapPaysItsClickProfitEvenBelowTheAutomaticIncomeLevel) {
    RecordMissions();
    BusinessModule* map = LoadMap();
    CompanyInfo* company = map->Company();
    ASSERT_NE(company, nullptr);
    ASSERT_FALSE(Business().GetCompanyData().CanAutoClick());
    EXPECT_FALSE(company->AutoIncomeText().Running());
    SetCount(GameItemType::Cash, 5);
    company->OnClick_AreaButton();
    company->OnClick_AreaButton();
    // Each tap pays 10, so two taps on a balance of 5 give 25.
    EXPECT_EQ(Count(GameItemType::Cash), 25);
    EXPECT_EQ(company->TapTextCount(), 2u);
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions[0].type, UnifyMissionType::ClickCompany);
    EXPECT_EQ(missions[0].num, 1);
    StepSeconds(1.1);
    EXPECT_EQ(company->TapTextCount(), 0u) << "each tap text leaves the list when it ends";

    // The company has two tap areas: the one used above pays, and this one opens the upgrade
    // dialog.
    company->OnClick_StateBackGroundButton();
    EXPECT_TRUE(driver->UntilForm(static_cast<int32_t>(UIFormType::CompanyUpgradeUI), 1.0));
}

// While the first main mission is open the company's picture carries a finger; once the mission
// is done the finger goes and the main-mission guide starts.
TEST_F(BusinessMapTest, TheFirstMainMissionPointsAFingerAtTheCompany) {
    // Group 1 opens with "tap the office three times"; the proxy makes its records from the rows.
    UnifyTableMissionData tapThrice;
    tapThrice.UnifyMissionType = UnifyMissionType::ClickCompany;
    tapThrice.MissionTarget = 3;
    AddRows<DRMainMission>({{.Id = 1, .Mission = tapThrice, .Group = 1}});
    AddRows<DRMainMissionGroupReward>({{.Id = 1, .Group = 1, .Rewards = {}, .PlotID = 0, .GroupType = 1}});
    std::vector<std::string> fingers;
    // The hooks must be in place before LoadMap, because the finger is already registered while
    // the map loads. They write into one list, so the order of on and off is checked too.
    CompanyInfo::RegisterClickCompanyFinger = [&](Platform::GameObject& target) { fingers.push_back("on " + target.Name()); };
    CompanyInfo::DespawnClickCompanyFinger = [&] { fingers.push_back("off"); };
    std::vector<int32_t> guides;
    GameStateServices::ExecuteGuide = [&](int32_t key) { guides.push_back(key); };

    BusinessModule* map = LoadMap();
    CompanyInfo* company = map->Company();
    EXPECT_EQ(fingers, std::vector<std::string>{"on CompanyImage"});
    MainMissionData& mission = ProxyManager::MainMissionProxy()->Data.MainMissionGroupDatas[0].MainMissionDatas[0];
    // The progress is written straight into the proxy's record, so the company learns of it only
    // through the event. 2 of 3 must change nothing; 3 of 3 removes the finger, starts the guide
    // and ends the watch.
    mission.currentValue = 2;
    ProxyManager::MainMissionProxy()->RefreshMainMissionEvent.Invoke();
    EXPECT_TRUE(guides.empty()) << "not finished yet";
    EXPECT_NE(company->WatchedMission(), nullptr);
    mission.currentValue = 3;
    ProxyManager::MainMissionProxy()->RefreshMainMissionEvent.Invoke();
    EXPECT_EQ(fingers, (std::vector<std::string>{"on CompanyImage", "off"}));
    EXPECT_EQ(guides, std::vector<int32_t>{CompanyInfo::ClickMainMissionEnterIconGuide});
    EXPECT_EQ(company->WatchedMission(), nullptr);
    ProxyManager::MainMissionProxy()->RefreshMainMissionEvent.Invoke();
    EXPECT_EQ(guides.size(), 1u) << "it listens no more";
    // The guide hook refers to the local guides list, so it must not stay in place once the test
    // returns.
    GameStateServices::Reset();
}

TEST_F(BusinessMapTest, TheCompanyRunsItsAutomaticIncomeTextFromItsLevelOn) {
    BusinessModule* map = LoadMap();
    CompanyInfo* company = map->Company();
    EXPECT_FALSE(company->AutoIncomeText().Running());
    SetCount(GameItemType::CompanyUpgradeTicket, 2);
    // The level is raised on the company's data, not through the dialog, so the marker has to hear
    // of it by itself.
    Business().GetCompanyData().UpgradeLevel();
    EXPECT_TRUE(company->AutoIncomeText().Running()) << "the level-up refreshed the marker";
}

TEST_F(BusinessMapTest, TheIncomeTextRisesOnceASecondReadingTheProfitAnewAndStopsWithTheMap) {
    UnlockBuilding(1);
    BusinessModule* map = LoadMap();
    BuildingInfo* marker = Marker(map, 1);
    const RisingIncomeText& text = marker->IncomeText();
    ASSERT_TRUE(text.Running());
    EXPECT_EQ(text.Cycles(), 1);
    StepSeconds(3.05);
    // The first cycle began at loading and the next ones at about 1, 2 and 3 seconds, which makes
    // 4; the extra 0.05 seconds keeps the check clear of the third boundary.
    EXPECT_EQ(text.Cycles(), 4);
    const size_t freeBefore = ToastManager::Instance()->FreeCount();
    // This reference can still be asked after the marker is gone, which a raw pointer cannot. The
    // text reference above points into the marker as well, so nothing may read it after the
    // destroy.
    Platform::ComponentRef<BuildingInfo> alive(marker);
    GetHost().Scene().Destroy(scene);
    StepFrames(1);
    EXPECT_FALSE(alive.IsAlive()) << "the map went with its scene";
    const size_t freeAfter = ToastManager::Instance()->FreeCount();
    EXPECT_GT(freeAfter, freeBefore) << "the running toast went back";
    // Two seconds cover more than one full cycle, so a timer left running would take another toast
    // from the pool and lower the free count.
    StepSeconds(2.0);
    EXPECT_EQ(ToastManager::Instance()->FreeCount(), freeAfter) << "and no new one began";
    EXPECT_EQ(RisingIncomeText::Text(20), "$20");
    EXPECT_EQ(RisingIncomeText::Text(2500), "$2.5K");
}

TEST_F(BusinessMapTest, MarkerBadgesFollowTheCashAndTheTicketsAndLeaveWithTheMap) {
    UnlockBuilding(1);
    BusinessModule* map = LoadMap();
    BuildingInfo* marker = Marker(map, 1);
    CompanyInfo* company = map->Company();
    SetCount(GameItemType::Cash, 0);
    // The badges are recomputed on the item's notice, so each change of a count here is followed
    // by one before the badge is read.
    GameItemManager::NotifyItem(GameItemType::Cash);
    EXPECT_EQ(marker->redPoint->Shown(), RedPointType::None);
    SetCount(GameItemType::Cash, 20);  // one hire: 1 x 2 x 1 x 10
    GameItemManager::NotifyItem(GameItemType::Cash);
    EXPECT_EQ(marker->redPoint->Shown(), RedPointType::Point);
    SetCount(GameItemType::CompanyUpgradeTicket, 2);
    GameItemManager::NotifyItem(GameItemType::CompanyUpgradeTicket);
    EXPECT_EQ(company->redPoint->Shown(), RedPointType::Point);
    GetHost().Scene().Destroy(scene);
    StepFrames(1);
    // The badge tree outlives the scene, so a listener left on a node would later call into a
    // destroyed marker. Both the building's node and the company's must be empty.
    EXPECT_EQ(RedPointSystem::Instance().GetOrAddRedPointTreeNode("BusinessEnter/BuildingInfo_1").ListenerCount(), 0);
    EXPECT_EQ(RedPointSystem::Instance().GetOrAddRedPointTreeNode(Constant::RedPointPath::CompanyInfo).ListenerCount(), 0);
}

TEST_F(BusinessMapTest, TheShowAnimationGrowsEveryMarkerAndZoomsTheCameraIn) {
    BusinessModule* map = LoadMap();
    ASSERT_NE(map->mapCamera, nullptr);
    EXPECT_EQ(map->Buildings().size(), 11u);
    EXPECT_NEAR(map->mapCamera->orthographicSize, BusinessModule::CameraSizeFrom, 0.2f);
    // With 11 markers the last one starts 10 steps of 0.06 seconds after the first: 0.6, plus 0.5
    // to grow and 0.1 to spare, is 1.2 seconds.
    StepSeconds(0.5 + 10 * 0.06 + 0.1);
    EXPECT_FLOAT_EQ(map->mapCamera->orthographicSize, BusinessModule::CameraSizeTo);
    for (BuildingInfo* b : map->Buildings()) EXPECT_EQ(b->gameObject()->LocalScale(), Platform::Vec3::One());
}

// ---- the camera ----

class DragCameraTest : public BusinessMapTest {
protected:
    // The camera and its drag component belong to the loaded scene, so they can be looked up only
    // after LoadMap. The second of waiting lets the opening animation move on before a test
    // touches the pointer.
    void SetUp() override {
        BusinessMapTest::SetUp();
        LoadMap();
        StepSeconds(1.0);
        camera = scene->Find("Main Camera").Get();
        drag = camera->GetComponent<DragCamera2D>();
        pointer = Platform::PointerState::Current();
    }
    // Press at the screen's centre, move by `dy` pixels in `steps` frames, release.
    void Drag(float dy, int steps, bool overUI = false) {
        const Platform::Vec2 start{540.0f, 960.0f};
        // Whether the press began over the UI is recorded with the press alone; the moves carry no
        // such mark. The frame after it lets the press be seen before the first move.
        pointer->RecordPress(start, overUI);
        StepFrames(1);
        // Counting from 1 to steps makes the last move land exactly on the end point. With dy -200
        // and 10 steps the pointer goes 20 pixels a frame, from 960 to 760, and the release at 760
        // adds no jump.
        for (int i = 1; i <= steps; ++i) {
            pointer->RecordMove({start.x, start.y + dy * static_cast<float>(i) / static_cast<float>(steps)});
            StepFrames(1);
        }
        pointer->RecordRelease({start.x, start.y + dy});
        StepFrames(1);
    }
    float Y() const { return camera->Position().y; }

    Platform::GameObject* camera = nullptr;
    DragCamera2D* drag = nullptr;
    Platform::PointerState* pointer = nullptr;
};

TEST_F(DragCameraTest, AShortMoveOrAPressOnTheUINeverMovesTheCamera) {
    const float y = Y();
    Drag(4.0f, 2);
    StepFrames(5);
    EXPECT_FLOAT_EQ(Y(), y) << "4 pixels are under the threshold";
    // 300 pixels are far over the threshold, so only the UI mark on the press can keep the camera
    // still. The frames stepped afterwards would show a late glide.
    Drag(-300.0f, 10, true);
    StepFrames(5);
    EXPECT_FLOAT_EQ(Y(), y) << "a press on a marker or a form";
    EXPECT_EQ(drag->State(), DragCamera2D::DragState::None);
}

TEST_F(DragCameraTest, DraggingDownMovesTheViewUpThenItGlidesAndStopsInsideTheBoundary) {
    const float y = Y();
    Drag(-200.0f, 10);  // the finger moves down: the map scrolls up
    const float afterDrag = Y();
    EXPECT_GT(afterDrag, y);
    EXPECT_FLOAT_EQ(camera->Position().x, 0.0f) << "never sideways";
    EXPECT_EQ(drag->State(), DragCamera2D::DragState::Inertia);
    StepSeconds(3.0);
    EXPECT_GT(Y(), afterDrag) << "it glided on";
    EXPECT_EQ(drag->State(), DragCamera2D::DragState::None);
    // A long fast drag ends at the top edge of the boundary, never beyond.
    const float top = BusinessManager::CameraBoundary.Max().y - drag->HalfSize().y;
    // Each drag covers 2000 pixels in 3 frames and gets 120 frames to glide out. The edge is
    // checked on every one of those frames, because a camera that overshot and came back would
    // pass a check made only at the end. The last comparison proves that the camera really reached
    // the edge and did not stop short of it.
    for (int i = 0; i < 6; ++i) {
        Drag(-2000.0f, 3);
        for (int f = 0; f < 120; ++f) {
            StepFrames(1);
            ASSERT_LE(Y(), top + 1e-4f);
        }
    }
    EXPECT_NEAR(Y(), top, 1e-3f);
}

}  // namespace
}  // namespace QXGame::EconomyTest

namespace QXGame::EconomyTest {
namespace {

TEST_F(BusinessMapTest, TheBusinessTabCarriesTheBusinessBadgeWhileOpen) {
    Platform::GameObject& tab = *GetHost().Scene().Create("BusinessTab").Get();
    auto* button = tab.AddComponent<BusinessEnterButton>();
    button->redPoint = tab.AddComponent<RedPoint>();
    Platform::GameObject& dot = *GetHost().Scene().Create("Point", tab.Ref()).Get();
    button->redPoint->point = dot.Ref();
    SetCount(GameItemType::CompanyUpgradeTicket, 0);
    // The badge and its dot are wired by hand and must be set before Open, which starts the
    // listening. No map is loaded, so the tab's badge has to work from the data alone.
    button->Open();
    EXPECT_EQ(button->redPoint->Shown(), RedPointType::None);
    // Only the company can be upgraded: the badge shows all the same.
    SetCount(GameItemType::CompanyUpgradeTicket, 2);
    GameItemManager::NotifyItem(GameItemType::CompanyUpgradeTicket);
    RedPointSystem::Notify(Constant::RedPointPath::BusinessEnter);
    EXPECT_EQ(button->redPoint->Shown(), RedPointType::Point);
    button->Close();
    // Close must take the tab's listener off the node, or a closed tab would still be called.
    EXPECT_EQ(RedPointSystem::Instance().GetOrAddRedPointTreeNode(Constant::RedPointPath::BusinessEnter).ListenerCount(), 0);
}

TEST_F(BusinessMapTest, CamerasMoveByNameAndAnUnknownNameMovesNothing) {
    LoadMap();
    Platform::GameObject* camera = scene->Find("Main Camera").Get();
    const Platform::Vec3 start = camera->LocalPosition();
    // The camera travels for 0.5 seconds, stays for 1 and returns. The check at 1.0 seconds falls
    // within the stay, and the one at 2.2 seconds comes after the way back.
    CameraMoveManager::ChangeCameraPosAndBack("Main Camera", {0.0f, 5.0f, 0.0f}, 0.5f, 1.0f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(camera->LocalPosition().y, 5.0f);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(camera->LocalPosition().y, start.y);
    // The capture starts after the valid move, so the single error counted belongs to the unknown
    // name.
    Platform::ScopedLogCapture capture;
    CameraMoveManager::ChangeCameraPos("No Camera", {0.0f, 5.0f, 0.0f}, 0.5f);
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
}

}  // namespace
}  // namespace QXGame::EconomyTest
