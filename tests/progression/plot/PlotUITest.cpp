// The story form: rows played by taps (dialogue lines typed out, choices, transitions), the name
// dialog before the third row of the first plot, effects given back to their pool, rows of an
// unknown style skipped, and the finish action run once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "platform/kernel/Log.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/resources/Localization.h"
#include "platform/resources/PrefabRegistry.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "platform/resources/PrefabResourceManager.h"
#include "progression/plot/PlotUI.h"
#include "support/TextFilesOverTemplates.h"
#include "tables/AnchorTypeNames.h"
#include "ui/FormTestFixture.h"
#include "ui/effects/ParticlePrefab.h"
#include "ui/home/NameUI.h"

namespace QXGame {
namespace {

// One id serves as the row that gives the effect's path and as the key of its object pool.
constexpr int32_t kEffect = 60102;
const std::string kEffectPath = "Assets/GameAsset/Prefabs/Effect/EffectChangeClothes.prefab";

// Runs the real story and name forms over small tables; only the skeleton files and texts are made
// up, so each test writes just the plot rows it needs.
class PlotUITest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // The figures of anchors 1 and 9 in clothes 1 and 3.
        auto files = std::make_unique<Testing::TextFilesOverTemplates>(
            std::make_unique<Platform::PrefabResourceManager>(GetHost()));
        // The lengths matter to the figure test: Touch lasts 1.2 s, after which Idle is expected.
        const char* skeleton = R"({"animations": {"Idle": 2.0, "Touch": 1.2}, "width": 600, "height": 1200})";
        // Only clothes 1 and 3 get an entry; a row with other clothes, such as clothes 2 in the
        // first test, has none in this map.
        for (int32_t anchor : {1, 9})
            for (int32_t clothes : {1, 3})
                files->files[AnchorSpineComponent::SkeletonAssetPath(AnchorTypeName(anchor), clothes)] = skeleton;
        // The entries have to be complete by now, because ownership moves to the resource
        // component and the local pointer is empty afterwards.
        resource->SetResourceManager(std::move(files));
        Testing::TestForm plot(10601, "Fullscreen");
        // Left unregistered because the form's real template is registered further down; the same
        // goes for the name dialog and the effect.
        plot.registered = false;
        plot.path = std::string(PlotUI::AssetPath);
        AddForm(plot);
        Testing::TestForm name(10007, "Dialog", false, false, UIFormBase::ScaleDialog);
        name.registered = false;
        name.path = std::string(NameUI::AssetPath);
        AddForm(name);
        Testing::TestForm effect(kEffect, "Default");
        effect.registered = false;
        effect.path = kEffectPath;
        AddForm(effect);
        PlotUI::RegisterTemplate();
        NameUI::RegisterTemplate();
        UIParticlePrefab::RegisterTemplate(kEffectPath, 1.5f);
        // Lets the pools load their prefabs through the resource component, so an effect id is
        // resolved by the row added above.
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());

        // Starts empty; each test adds its rows before it opens the form.
        rows = tables->CreateDataTable<DRPlotsText>(nullptr);
        anchors = tables->CreateDataTable<DRAnchor>(nullptr);
        for (int32_t id : {1, 9}) {
            DRAnchor a;
            a.Id = id;
            // The name is a text key: anchor 9 becomes 2009, which the texts below turn into
            // Sasha.
            a.Name = std::to_string(2000 + id);
            std::string error;
            ASSERT_TRUE(anchors->AddDataRow(std::move(a), error)) << error;
        }
        localization = std::make_unique<Platform::LocalizationService>(assets);
        for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"2001", "Mia"}, {"2009", "Sasha"}, {"501", "Yes"}, {"502", "No"},
                 {"9001", "Night falls."}, {"9002", "Hello there."}, {"9003", "I am Mia."}, {"9004", "Ready?"}})
            localization->AddRawString(k, v);
        // The global holds a plain pointer while the fixture owns the service, so TearDown clears
        // it before the fixture is destroyed.
        GameEntry::Localization = localization.get();
    }
    void TearDown() override {
        // The global pointer is dropped and the templates and pools are removed before the base
        // fixture takes down the rest.
        GameEntry::Localization = nullptr;
        FormTemplates::Unregister(10601);
        FormTemplates::Unregister(10007);
        Platform::PrefabRegistry::Unregister(kEffectPath);
        PrefabObjectPoolManager::Dispose();
        FormFixture::TearDown();
    }

    // The text number is stored as a string key for the localization. Left to their defaults, a
    // row has anchor 1 in clothes 1, no choices and no effect.
    void Row(int32_t id, int32_t plot, int32_t style, int32_t text, std::vector<int32_t> choices = {},
             int32_t anchor = 1, int32_t cloth = 1, int32_t effect = 0) {
        DRPlotsText r;
        r.Id = id;
        r.PlotsId = plot;
        r.AnchorID = anchor;
        r.ClothID = cloth;
        r.BackGround = "bg_" + std::to_string(id);
        r.ConversationText = std::to_string(text);
        r.ChooseText = std::move(choices);
        r.PlotStyle = style;
        r.EffectPrefabID = effect;
        std::string error;
        ASSERT_TRUE(rows->AddDataRow(std::move(r), error)) << error;
    }

    // Opens the form on one plot and counts its finish actions in `finished`. A plot without rows
    // has already finished when this returns.
    PlotUI* OpenPlot(int32_t plotId) {
        auto payload = ChangeGameStateData_Plot::Create(plotId);
        payload->StateFinishAction = [this] { ++finished; };
        // The payload is stored as its base pointer type, the type the form's tag is passed with.
        UGUIParamsPtr bag = UGUIParams::Create();
        bag->AddValue(PlotUI::ChangeGameStateDataPlotTag, ChangeGameStateDataPtr(payload));
        Open(10601, bag);
        EXPECT_TRUE(StepUntil([&] { return Form(10601) != nullptr; }, 10));
        return dynamic_cast<PlotUI*>(Form(10601));
    }

    // Takes the parents into account, so a widget inside a hidden content block counts as hidden.
    static bool Shown(Platform::Component* c) { return c && c->gameObject()->ActiveInHierarchy(); }
    static std::string Line(PlotUI& p) { return p.dialogContent->lineText->VisibleText(); }
    void TapLine(PlotUI& p) {
        // Calls the button's handlers directly instead of sending a touch, then gives the form one
        // frame to react.
        p.dialogContent->tapButton->onClick.Invoke();
        StepFrames(1);
    }
    // Two seconds are longer than any of the short test lines needs to type.
    void TypeOut() { StepSeconds(2.0); }

    Platform::DataTable<DRPlotsText>* rows = nullptr;
    Platform::DataTable<DRAnchor>* anchors = nullptr;
    std::unique_ptr<Platform::LocalizationService> localization;
    int finished = 0;
};

// One tap (or wait) and what the form shows after it.
struct Step {
    const char* rule;
    // Each step carries out one of these before the checks; Nothing looks at the form as it
    // opened.
    enum Do { Nothing, Wait, TapLine, TapTransition, TapChoice } action;
    int32_t row;             // index of the row on screen
    bool dialog;             // the dialogue shows (else the transition)
    std::string name, line;  // dialogue: speaker and the text typed so far; transition: its text
    int choices;             // choice buttons on screen
    bool choicesUp;          // they have scaled up
};

// One plot is played as a chain, so each step depends on the row and the typing state that the
// previous one left.
TEST_F(PlotUITest, RowsPlayByTapsWithTypedLinesChoicesAndTransitions) {
    Row(1, 2, 2, 9001);
    Row(2, 2, 1, 9002, {}, 9, 2);
    // Three keys but two buttons: 0 is not a choice.
    Row(3, 2, 1, 9004, {0, 501, 502});
    Row(4, 2, 1, 9003);
    Row(5, 3, 1, 9003);  // another plot's row is not played
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    // Plot 3's row is left out, so the form holds four of the five rows.
    ASSERT_EQ(plot->Rows().size(), 4u);

    const std::vector<Step> steps = {
        {"the first row shows at once", Step::Nothing, 0, false, "", "Night falls.", 0, false},
        {"a tap on the transition goes on; the line starts typing", Step::TapTransition, 1, true, "Sasha", "", 0, false},
        {"typed out after its time", Step::Wait, 1, true, "Sasha", "Hello there.", 0, false},
        {"a tap on a typed line without choices goes on", Step::TapLine, 2, true, "Mia", "", 2, false},
        {"a tap while typing finishes the line and brings the choices", Step::TapLine, 2, true, "Mia", "Ready?", 2, true},
        {"with choices up a tap on the line does nothing", Step::TapLine, 2, true, "Mia", "Ready?", 2, true},
        {"either choice goes on", Step::TapChoice, 3, true, "Mia", "", 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rule);
        switch (s.action) {
            case Step::Nothing: break;
            case Step::Wait: TypeOut(); break;
            case Step::TapLine: TapLine(*plot); break;
            case Step::TapTransition:
                plot->transitioningContent->tapButton->onClick.Invoke();
                StepFrames(1);
                break;
            case Step::TapChoice:
                // Presses the lower of the two buttons; the row after it is the same one the story
                // would reach in order.
                plot->dialogContent->Buttons().back()->button->onClick.Invoke();
                StepFrames(1);
                break;
        }
        // The buttons need 0.3 s to scale up. Waiting in the step that taps the line again is
        // harmless, since the line is already complete.
        if (s.action == Step::TapLine && s.choicesUp) StepSeconds(0.4);  // the buttons' 0.3 s
        EXPECT_EQ(plot->PlotIndex(), s.row);
        EXPECT_EQ(Shown(plot->dialogContent), s.dialog);
        EXPECT_EQ(Shown(plot->figure), s.dialog);
        EXPECT_EQ(Shown(plot->transitioningContent), !s.dialog);
        if (s.dialog) {
            EXPECT_EQ(plot->dialogContent->nameText->GetText(), s.name);
            // An empty text stands for a line that has just begun. After one frame some letters
            // may already be visible, so the typing state is checked instead of the text.
            if (s.line.empty()) {
                EXPECT_TRUE(plot->dialogContent->IsTyping()) << "the line has just begun";
            } else {
                EXPECT_EQ(Line(*plot), s.line);
            }
        } else {
            EXPECT_EQ(plot->transitioningContent->text->GetText(), s.line);
        }
        // The buttons exist from the moment their row starts, at scale 0 and not tappable, which
        // is why two are counted while the line is still typing.
        ASSERT_EQ(static_cast<int>(plot->dialogContent->Buttons().size()), s.choices);
        for (PlotUIChooseButton* b : plot->dialogContent->Buttons()) {
            EXPECT_FLOAT_EQ(b->gameObject()->LocalScale().x, s.choicesUp ? 1.0f : 0.0f);
            EXPECT_EQ(b->button->interactable, s.choicesUp) << "a choice is tapped only once it is up";
            EXPECT_TRUE(b->gameObject()->ActiveInHierarchy());
        }
        EXPECT_EQ(plot->backGround->SpriteName(), "");  // no art ships; the row still asks for its picture
    }
    const auto& texts = plot->dialogContent->Buttons();
    // The choices of the row before are gone once the story has moved on to a row without any.
    EXPECT_TRUE(texts.empty());
    // The last row is still on screen; the plot finishes only when that row is left.
    EXPECT_EQ(finished, 0);
}

// 0 and -3 are dropped, and 502 and 501 keep the row's order, so No stands above Yes; the keys are
// not sorted.
TEST_F(PlotUITest, TheChoicesAreTheRowsPositiveKeysInOrder) {
    Row(1, 2, 1, 9004, {0, 502, -3, 501});
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    const auto& buttons = plot->dialogContent->Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text->GetText(), "No");
    EXPECT_EQ(buttons[1]->text->GetText(), "Yes");
    EXPECT_GT(buttons[0]->gameObject()->LocalPosition().y, buttons[1]->gameObject()->LocalPosition().y)
        << "laid out top to bottom";
}

// Uses anchor 9 in clothes 3, both different from the row helper's defaults, so a form that
// ignored the row would be noticed.
TEST_F(PlotUITest, TheDialogueRowShowsTheSpeakersFigureInTheRowsClothesAndPlaysItsTouch) {
    Row(1, 2, 1, 9002, {}, 9, 3);
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    Platform::SkeletonFigure* skeleton = plot->figure->skeletonGraphic.Get();
    ASSERT_NE(skeleton->Data(), nullptr);
    EXPECT_EQ(skeleton->Data()->name, AnchorSpineComponent::SkeletonAssetPath(AnchorTypeName(9), 3));
    EXPECT_EQ(plot->figure->CurrentAnchorName(), AnchorTypeName(9));
    EXPECT_EQ(plot->figure->CurrentClothsPathID(), 3);
    // The story's figure is not there to be tapped.
    EXPECT_FALSE(plot->figure->button->interactable);
    ASSERT_NE(skeleton->GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton->GetCurrent(0)->Animation(), "Touch");
    // Just past the 1.2 s of Touch, so Idle must have followed by itself.
    StepSeconds(1.3);
    EXPECT_EQ(skeleton->GetCurrent(0)->Animation(), "Idle");
}

// Covers both ways a plot can end: its last row is left, or it has no row to show.
TEST_F(PlotUITest, TheFinishActionRunsOnceWhenTheLastRowIsLeftAndAtOnceForAPlotWithoutRows) {
    Row(1, 2, 2, 9001);
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(finished, 0);
    plot->transitioningContent->tapButton->onClick.Invoke();
    // The state change the action starts takes frames: taps meanwhile must not finish again.
    plot->transitioningContent->tapButton->onClick.Invoke();
    // The third attempt goes past the button to the method itself, so the guard has to sit in the
    // form and not in the tap handler.
    plot->NextPlot();
    StepFrames(2);
    EXPECT_EQ(finished, 1);
    plot->Close(true);
    StepFrames(2);

    plot = OpenPlot(77);
    ASSERT_NE(plot, nullptr);
    // The counter runs on from the first plot: 1 from there plus 1 from the empty plot.
    EXPECT_EQ(finished, 2) << "no rows: the plot ends as it opens";
}

// One tap leaves row index 0 and lands on index 3, passing the rows of style 0 and style 7 with
// one warning for each.
TEST_F(PlotUITest, RowsOfAnotherStyleAreSkippedWithALogLine) {
    Row(1, 2, 1, 9002);
    Row(2, 2, 0, 9003);
    Row(3, 2, 7, 9003);
    Row(4, 2, 2, 9001);
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    // The line has to be complete first, since a tap during typing would only finish it and stay
    // on the row.
    TypeOut();
    // Starts after the opening, so the two warnings counted below come from this tap alone.
    Platform::ScopedLogCapture capture;
    TapLine(*plot);
    EXPECT_EQ(plot->PlotIndex(), 3);
    EXPECT_TRUE(Shown(plot->transitioningContent));
    EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains("row 2 of plot 2 has style 0"));
    EXPECT_TRUE(capture.Contains("row 3 of plot 2 has style 7"));

    // A plot that ends in such a row still ends.
    Row(5, 4, 1, 9002);
    Row(6, 4, 5, 9003);
    plot->Close(true);
    StepFrames(2);
    plot = OpenPlot(4);
    TypeOut();
    TapLine(*plot);
    // Only plot 4 has finished. Plot 2 was closed with its last row still on screen, which does
    // not run the finish action.
    EXPECT_EQ(finished, 1);
}

// Plays plot 1 up to its third row, where the story has to hold until a name has been given.
TEST_F(PlotUITest, TheFirstPlotAsksForTheNameBeforeItsThirdRow) {
    Row(1, 1, 2, 9001);
    Row(2, 1, 1, 9002);
    Row(3, 1, 1, 9003);
    PlotUI* plot = OpenPlot(1);
    ASSERT_NE(plot, nullptr);
    plot->transitioningContent->tapButton->onClick.Invoke();
    TypeOut();
    EXPECT_EQ(Form(10007), nullptr) << "not before the third row";
    TapLine(*plot);
    ASSERT_TRUE(StepUntil([&] { return Form(10007) != nullptr; }, 10));
    // The index already points at the third row, while the dialogue still shows the second row's
    // text until the dialog closes.
    EXPECT_EQ(plot->PlotIndex(), 2);
    TypeOut();
    EXPECT_FALSE(plot->dialogContent->IsTyping()) << "the line waits for the name";
    EXPECT_EQ(Line(*plot), "Hello there.");

    auto* name = dynamic_cast<NameUI*>(Form(10007));
    ASSERT_NE(name, nullptr);
    StepSeconds(0.3);
    // Spaces alone count as blank, so the dialog must not accept them.
    name->inputField->SetText("   ");
    name->OnClick_OK();
    StepFrames(3);
    EXPECT_NE(Form(10007), nullptr) << "a blank name is refused and the dialog stays";
    name->inputField->SetText("  Ada  ");
    name->OnClick_OK();
    // Once the dialog has gone, the waiting line starts by itself, without another tap.
    ASSERT_TRUE(StepUntil([&] { return Form(10007) == nullptr; }, 30));
    EXPECT_TRUE(plot->dialogContent->IsTyping());
    TypeOut();
    EXPECT_EQ(Line(*plot), "I am Mia.");
}

// The same kind of third row in plot 2 types at once, so the dialog depends on the plot as well as
// on the row.
TEST_F(PlotUITest, OnlyTheFirstPlotAsksForTheName) {
    Row(1, 2, 1, 9002);
    Row(2, 2, 1, 9002);
    Row(3, 2, 1, 9003);
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    TypeOut();
    TapLine(*plot);
    TypeOut();
    TapLine(*plot);
    EXPECT_EQ(plot->PlotIndex(), 2);
    // Gives a dialog asked for by mistake some frames to appear before its absence is checked.
    StepFrames(5);
    EXPECT_EQ(Form(10007), nullptr);
    EXPECT_TRUE(plot->dialogContent->IsTyping());
}

// Effect rows stand on both sides of a plain one, so one plot shows the return by leaving a row
// and the return by closing the form.
TEST_F(PlotUITest, EffectsSitOnTheEffectPointAndGoBackToThePoolWhenTheirRowOrTheFormIsLeft) {
    Row(1, 2, 2, 9001, {}, 0, 0, kEffect);
    Row(2, 2, 2, 9001);
    Row(3, 2, 2, 9001, {}, 0, 0, kEffect);
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    auto* pools = PrefabObjectPoolManager::Instance();
    BaseUnitObject* effect = plot->EffectOnScreen();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->gameObject()->Parent(), plot->effectPoint.Get());
    EXPECT_EQ(pools->FindPool(kEffect)->UsedCount(), 1);

    // No frame is stepped before the checks, so the effect must be back in its pool by the time
    // the handler returns.
    plot->transitioningContent->tapButton->onClick.Invoke();
    EXPECT_EQ(plot->EffectOnScreen(), nullptr);
    EXPECT_EQ(pools->FindPool(kEffect)->UsedCount(), 0);

    plot->transitioningContent->tapButton->onClick.Invoke();
    ASSERT_NE(plot->EffectOnScreen(), nullptr);
    plot->Close(true);
    StepFrames(2);
    EXPECT_EQ(pools->FindPool(kEffect)->UsedCount(), 0) << "closing the form gives its effect back";
}

// Neither row has an effect of its own, so every used object in the pool comes from the spawns
// made by this test.
TEST_F(PlotUITest, AnEffectThatArrivesAfterItsRowWasLeftGoesBackToItsPool) {
    Row(1, 2, 2, 9001);
    Row(2, 2, 2, 9001);
    PlotUI* plot = OpenPlot(2);
    ASSERT_NE(plot, nullptr);
    // Moves to row index 1, which makes a request from row 0 a late one.
    plot->transitioningContent->tapButton->onClick.Invoke();
    auto* pools = PrefabObjectPoolManager::Instance();
    // A request is recognised by the opening and the row it was made in, and both have to match
    // the form's present state.
    struct Late {
        const char* rule;
        int32_t opening, row;
    };
    // Each case breaks one half: the first has the right opening but an old row, the second the
    // current row but an older opening. Checking the row alone would let the second through.
    for (const Late& late : {Late{"asked for by the row before", plot->Opening(), 0},
                             Late{"asked for in an earlier opening", plot->Opening() - 1, 1}}) {
        SCOPED_TRACE(late.rule);
        BaseUnitObject* arrived = nullptr;
        pools->SpawnAsync<BaseUnitObject>(kEffect, [&](BaseUnitObject* e) { arrived = e; });
        // The pool hands the object over before the call returns here, so no frame has to be
        // stepped.
        ASSERT_NE(arrived, nullptr);
        Platform::ScopedLogCapture capture;
        plot->OnEffectArrived(late.opening, late.row, arrived);
        EXPECT_EQ(plot->EffectOnScreen(), nullptr);
        // The form has to give the late object back itself; dropping it would leave the pool
        // counting it as used.
        EXPECT_EQ(pools->FindPool(kEffect)->UsedCount(), 0);
        EXPECT_TRUE(capture.Contains("arrived after its row was left"));
    }
}

}  // namespace
}  // namespace QXGame
