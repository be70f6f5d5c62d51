// The form layer: opening, the mutex wait queue and closing by form id.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "ui/FormTestFixture.h"
#include "core/tools/DebugTool.h"
#include "platform/kernel/Log.h"
#include "ui/UGUIParams.h"

namespace QXGame {
namespace {

using Testing::TestForm;

// Letters the scenarios use for their forms.
const std::map<char, int32_t> kForm = {
    {'A', 10016},  // mutex
    {'B', 10096},  // mutex
    {'C', 10106},  // mutex
    {'D', 10001},  // plain dialog
    {'S', 10017},  // single instance
    {'F', 10403},  // mutex whose asset never loads
};

// Tests here are mostly short scripts over the letters in kForm, which Run plays step by step
// against the layer and checks as it goes.
class FormLayerTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        AddForm({10016, "Dialog", true});
        AddForm({10096, "Dialog", true});
        AddForm({10106, "Dialog", true});
        AddForm({10001, "Dialog", false});
        AddForm({10017, "Dialog", false});
        // F gets a table row and an asset path but no template, so a request for it passes the
        // look-ups and fails only when the load runs.
        TestForm missing{10403, "Dialog", true};
        missing.registered = false;
        AddForm(missing);
    }

    // Goes through kForm, so the letters come out in alphabetical order whatever the opening
    // order, and a form open twice gives its letter twice. Forms still loading do not count.
    std::string OpenLetters() {
        std::string out;
        for (const auto& [letter, id] : kForm)
            for (int i = 0; i < OpenCount(id); ++i) out += letter;
        return out;
    }
    // Keeps the order of the ids, so queue=BC demands that B waits before C. An id without a
    // letter in kForm is left out of the result.
    static std::string Letters(const std::vector<int32_t>& ids) {
        std::string out;
        for (int32_t id : ids)
            for (const auto& [letter, fid] : kForm)
                if (fid == id) out += letter;
        return out;
    }

    // Runs "open A; frame; close A; open=B; queue=C" (see the cases below).
    void Run(const std::string& script) {
        std::stringstream in(script);
        std::string step;
        // Steps end at a semicolon, and leading blanks are skipped when the words are read. A
        // check such as queue=BC is one word, so it all lands in op and arg stays empty.
        while (std::getline(in, step, ';')) {
            std::stringstream words(step);
            std::string op, arg;
            words >> op;
            std::getline(words >> std::ws, arg);
            SCOPED_TRACE("step '" + step + "'");
            if (op == "frame") {
                StepFrames(1);
            } else if (op == "open") {
                Open(kForm.at(arg[0]));
            } else if (op == "open!") {
                UIComponentExtend::OpenUIForm(*ui, kForm.at(arg[0]), {}, false);
            } else if (op == "close") {
                // Closes by form id rather than by instance, so it also cancels a load that has
                // not finished.
                UIComponentExtend::CloseUIForm(*ui, kForm.at(arg[0]));
            } else if (op == "unlist") {
                SetPathKnown(kForm.at(arg[0]), false);
            } else if (op == "direct") {
                // What the game-state machine does: the framework's own close by serial id.
                UGuiForm* f = Form(kForm.at(arg[0]));
                // A failed ASSERT leaves only Run, not the test, so the caller still cleans up and
                // goes on with the next case.
                ASSERT_NE(f, nullptr);
                ASSERT_TRUE(ui->CloseUIForm(f->GetUIForm()->SerialId()));
            } else if (op.rfind("open=", 0) == 0) {
                EXPECT_EQ(OpenLetters(), op.substr(5));
            } else if (op.rfind("queue=", 0) == 0) {
                EXPECT_EQ(Letters(Queued()), op.substr(6));
            } else if (op.rfind("shown=", 0) == 0) {
                EXPECT_EQ(Letters(Shown()), op.substr(6));
            } else if (!op.empty()) {
                FAIL() << "unknown step " << op;
            }
        }
    }
};

TEST_F(FormLayerTest, MutexScenarios) {
    struct Case {
        const char* name;
        const char* script;
    };
    // A form counts as shown from its request, but as open only once it has loaded. After open A;
    // open B, without a frame, open is empty, shown is A and B waits; one frame later A is open
    // and B still waits.
    const Case cases[] = {
        {"mutex forms wait in order, each once",
         "open A; frame; open B; open C; open B; open=A; queue=BC;"
         "close A; frame; open=B; queue=C; close B; frame; open=C; queue=; close C; frame; open=; shown="},
        {"a plain form opens at once over a mutex one", "open A; frame; open D; frame; open=AD; queue="},
        {"closing a plain form leaves the queue waiting",
         "open A; frame; open B; open D; frame; close D; frame; open=A; queue=B; close A; frame; open=B; queue="},
        {"a mutex form still loading holds the next back",
         "open A; open B; open=; shown=A; queue=B; frame; open=A; queue=B"},
        {"a single-instance form asked twice in one frame opens once", "open S; open S; frame; frame; open=S; shown=S"},
        {"the framework's own close takes the next form",
         "open A; frame; open B; direct A; shown=B; frame; open=B; queue=; shown=B"},
        {"a load cancelled by id does not hold later forms back", "open A; close A; shown=; open B; frame; open=B"},
        {"a load cancelled by id lets the waiting form open",
         "open A; open B; queue=B; close A; queue=; frame; open=B; shown=B"},
        {"a waiting form that can no longer open is dropped at its turn",
         "open A; frame; open B; open C; unlist B; close A; frame; open=C; queue=; shown=C"},
        {"a load that fails drops its id and lets the waiting form open",
         "open F; open B; queue=B; frame; frame; open=B; queue=; shown=B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script);
        // Next case from a clean screen.
        for (const auto& [letter, id] : kForm) {
            while (UGuiForm* f = Form(id)) UIComponentExtend::CloseUIForm(*ui, *f);
            // GetUIForm does not find a form that is still loading, so the close by id follows.
            // When a case ends with A open and B waiting, closing A starts B's load, and this line
            // cancels it when the loop gets to B.
            UIComponentExtend::CloseUIForm(*ui, id);
        }
        Layer().CacheUIInfo.clear();
        Layer().ShowedUIInfo.clear();
        // One case takes B's path away. SetPathKnown removes the id before adding it, so this
        // changes nothing after the other cases.
        SetPathKnown(kForm.at('B'), true);
        StepFrames(2);
    }
}

TEST_F(FormLayerTest, RequestsThatOpenNothingReleaseTheirBag) {
    // Already waiting: the second bag is let go, the first waits with its request.
    Open(10016);
    StepFrames(1);
    UGUIParamsPtr first = UGUIParams::Create();
    first->AddValue("n", 1);
    UGUIParamsPtr second = UGUIParams::Create();
    second->AddValue("n", 2);
    Open(10096, first);
    Open(10096, second);
    EXPECT_FALSE(first->IsReleased());
    EXPECT_TRUE(second->IsReleased());

    // Single instance already open.
    Open(10017);
    StepFrames(1);
    UGUIParamsPtr third = UGUIParams::Create();
    Open(10017, third);
    EXPECT_TRUE(third->IsReleased());

    // The waiting bag goes to the form when it opens from the queue.
    UIComponentExtend::CloseUIForm(*ui, 10016);
    StepFrames(1);
    ASSERT_NE(Form(10096), nullptr);
    EXPECT_EQ(Form(10096)->Params(), first);
    EXPECT_EQ(first->GetIntParams("n"), 1);
}

TEST_F(FormLayerTest, AWaitingFormLeavesTheQueueBeforeItOpens) {
    Open(10016);
    StepFrames(1);
    Open(10096);
    // Watch the layer's own log line of the queued form's opening.
    bool stillQueuedWhileOpening = true;
    // stillQueuedWhileOpening starts as true, so the test cannot pass by the callback never
    // running; this flag tells that failure apart from a real one.
    bool sawOpening = false;
    int token = Platform::EngineLog::Subscribe([&](Platform::LogLevel, std::string_view text) {
        if (text.find("OpenUIForm:formId:FeatureUnlockUI") == std::string_view::npos) return;
        sawOpening = true;
        // The look-up happens while the layer is in the middle of opening the form; after the
        // close returns, the queue would be empty in either order.
        stillQueuedWhileOpening = Layer().GetUIInfoFromCache(10096) != nullptr;
    });
    UIComponentExtend::CloseUIForm(*ui, 10016);
    // The callback refers to locals of this test, so it is removed before an ASSERT can return
    // early.
    Platform::EngineLog::Unsubscribe(token);
    ASSERT_TRUE(sawOpening) << "the tagged logger is expected to be on in tests";
    EXPECT_FALSE(stillQueuedWhileOpening);
}

TEST_F(FormLayerTest, DiagnosticsName) {
    Platform::ScopedLogCapture capture;
    UIComponentExtend::OpenUIForm(*ui, 4242);
    UIComponentExtend::OpenUIForm(*ui, UIFormType::ShopUI);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Can not load UI form '4242' from data table."));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Can not load UI form 'ShopUI' from data table."));
    EXPECT_TRUE(capture.Contains("OpenUIForm:formId:4242"));
    Open(10016);
    StepFrames(1);
    // 10016 is open and both are mutex forms, so this request is queued; the log must name the
    // queued form and the one in its way.
    Open(10096);
    EXPECT_TRUE(capture.Contains("AddCacheUIInfo:formId:10096-10096"));
    EXPECT_TRUE(capture.Contains("HasMutexUI:formId:GeneralRewardUI-10016"));
}

TEST_F(FormLayerTest, GetUIFormByGroup) {
    Open(10001);
    EXPECT_EQ(Form(10001), nullptr) << "a loading form is not found";
    StepFrames(1);
    UGuiForm* f = Form(10001);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->UIType(), UIFormType::SettingUI);
    // The form was added to Dialog. Default exists but does not hold it, and an unknown group
    // gives null as well.
    EXPECT_EQ(UIComponentExtend::GetUIForm(*ui, 10001, "Dialog"), f);
    EXPECT_EQ(UIComponentExtend::GetUIForm(*ui, 10001, "Default"), nullptr);
    EXPECT_EQ(UIComponentExtend::GetUIForm(*ui, 10001, "NoSuchGroup"), nullptr);
    EXPECT_EQ(UIComponentExtend::GetUIForm(*ui, 123, ""), nullptr);
}

}  // namespace
}  // namespace QXGame
