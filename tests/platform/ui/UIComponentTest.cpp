// The framework's UI component: forms arrive in a later frame, loads can be cancelled, closed
// instances are reused, groups stack, cover and pause their forms, and the events and queries
// say what is open and what is loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UIFormTestSupport.h"
#include "platform/ui/InputRouting.h"
#include "platform/kernel/Log.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/Widgets.h"

namespace QXGame::Platform::UITest {
namespace {

using Strings = std::vector<std::string>;

// Drives the UI component frame by frame and checks what opening, closing, covering and pausing
// forms does to hooks, events, queries and pooled instances. Most tests register a template, ask
// for a form and get a serial id at once, then step frames until the form arrives or fails. Two
// logs are compared: `events` from the base fixture holds the hooks called on the forms, while
// `uiEvents` here holds what the component tells its listeners. Tests clear them between stages,
// so each comparison covers one action and also shows that nothing else was called.
class UIComponentTest : public UIFixture {
protected:
    // The base set-up has to run first, because the listeners are added to the `ui` it provides.
    void SetUp() override {
        UIFixture::SetUp();
        ui->openUIFormSuccess.AddListener([this](const OpenUIFormSuccessArgs& a) {
            uiEvents.push_back("success " + std::to_string(a.uiForm->SerialId()));
        });
        // The arguments are kept whole besides the short log entry, so tests can check names,
        // flags and user data after the event has passed.
        ui->openUIFormFailure.AddListener([this](const OpenUIFormFailureArgs& a) {
            uiEvents.push_back("failure " + std::to_string(a.serialId));
            lastFailure = a;
        });
        ui->closeUIFormComplete.AddListener([this](const CloseUIFormCompleteArgs& a) {
            uiEvents.push_back("closed " + std::to_string(a.serialId));
            lastClose = a;
        });
    }
    // One entry for each event, in order, as a word and the serial id, such as "success 1".
    // Comparing the whole list also catches doubled or unexpected events.
    Strings uiEvents;
    OpenUIFormFailureArgs lastFailure;
    CloseUIFormCompleteArgs lastClose;
};

TEST_F(UIComponentTest, AFormArrivesInALaterFrameNeverInsideTheCall) {
    const std::string shop = RegisterForm("Shop");
    // The user data is wrapped as std::string and not passed as a literal, because any_cast below
    // needs the exact stored type and throws on another.
    const int32_t serial = ui->OpenUIForm(shop, kDefault, 50, false, std::string("bag"));
    EXPECT_GT(serial, 0);
    EXPECT_TRUE(ui->IsLoadingUIForm(serial));
    EXPECT_FALSE(ui->HasUIForm(serial));
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(uiEvents.empty());

    StepFrames(1);
    ASSERT_TRUE(ui->HasUIForm(serial));
    EXPECT_FALSE(ui->IsLoadingUIForm(serial));
    EXPECT_EQ(uiEvents, Strings({"success " + std::to_string(serial)}));
    // Depth carries the group's depth and then the form's place in the group, counted from 1 at
    // the bottom, so the first form in the default group gets (0,1).
    EXPECT_EQ(events.Joined(), "Shop:Init Shop:Open Shop:Depth(0,1) Shop:Resume Shop:Reveal");
    UIForm* form = ui->GetUIForm(serial);
    EXPECT_EQ(form->gameObject()->Parent(), ui->GetUIGroup(kDefault)->Root());
    EXPECT_EQ(form->gameObject()->Path(), "UI Form Instances/UI Group - Default/Shop");
    EXPECT_EQ(std::any_cast<std::string>(Logic(serial)->lastOpenData), "bag");
    EXPECT_TRUE(Logic(serial)->Available());
    EXPECT_TRUE(Logic(serial)->Visible());

    // Asked for inside a frame, after the loads of that frame: it arrives in the next one.
    int32_t inFrame = 0;
    // The handler runs in every later frame too; the test for 0 keeps it to a single request.
    GetHost().AddPhaseHandler(FramePhase::Procedures, [&] {
        if (inFrame == 0) inFrame = ui->OpenUIForm(shop, kDialog);
    });
    StepFrames(1);
    // Ids go up with each request, so the later form has the larger one.
    ASSERT_GT(inFrame, serial);
    EXPECT_TRUE(ui->IsLoadingUIForm(inFrame));
    StepFrames(1);
    EXPECT_TRUE(ui->HasUIForm(inFrame));
}

TEST_F(UIComponentTest, ClosingALoadingFormCancelsItWithoutEvents) {
    const std::string shop = RegisterForm("Shop");
    const int32_t serial = ui->OpenUIForm(shop, kDefault);
    // Closing works with the serial id alone, so a form can be cancelled before it exists. The
    // call succeeds, but no closed event follows because nothing had opened.
    EXPECT_TRUE(ui->CloseUIForm(serial));
    EXPECT_FALSE(ui->IsLoadingUIForm(serial));
    EXPECT_EQ(ui->LoadingUIFormCount(), 0);
    // More frames than a load takes in these tests, so a form that was not really cancelled would
    // show up here.
    StepFrames(3);
    EXPECT_TRUE(uiEvents.empty());
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(ui->HasUIForm(serial));
    EXPECT_EQ(ui->InstanceCount(), 0);
    EXPECT_EQ(templates->HeldCount(shop), 0) << "the cancelled load's asset is given back";

    // The same for a request that would have reused a pooled instance.
    const int32_t first = ui->OpenUIForm(shop, kDefault);
    StepFrames(1);
    ui->CloseUIForm(first);
    // Closing hides the form at once, but its instance is recycled in the next frame. Without this
    // step the request below would not find it free.
    StepFrames(1);  // back in the pool
    events.Clear();
    uiEvents.clear();
    const int32_t reuse = ui->OpenUIForm(shop, kDefault);
    EXPECT_TRUE(ui->CloseUIForm(reuse));
    StepFrames(2);
    EXPECT_TRUE(uiEvents.empty());
    EXPECT_TRUE(events.events.empty());
    // Still the one instance: the cancelled request neither used it up nor made another.
    EXPECT_EQ(ui->InstanceCount(shop), 1);
    // And the pooled instance is still free for the next request.
    const int32_t again = ui->OpenUIForm(shop, kDefault);
    StepFrames(1);
    EXPECT_TRUE(ui->HasUIForm(again));
    // One Init over two openings shows that the pooled instance was delivered again and not a
    // fresh one.
    EXPECT_EQ(Logic(again)->inits, 1);

    // Closing an id that is neither open nor loading is refused.
    ScopedLogCapture log;
    EXPECT_FALSE(ui->CloseUIForm(9999));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can not find UI form '9999'."));
}

TEST_F(UIComponentTest, ClosedInstancesAreReusedAndInitialisedOnce) {
    const std::string shop = RegisterForm("Shop");
    const int32_t first = ui->OpenUIForm(shop, kDefault);
    StepFrames(1);
    // Kept to compare addresses after the second opening. The pointers stay good because closing
    // returns the instance to the pool and does not destroy it.
    GameObject* root = ui->GetUIForm(first)->gameObject();
    RecordingForm* logic = Logic(first);
    EXPECT_TRUE(ui->CloseUIForm(first, std::string("why")));
    EXPECT_FALSE(root->ActiveSelf()) << "a closed form is hidden";
    // Already set without stepping a frame: unlike the success event, the closed event is raised
    // inside the call.
    EXPECT_EQ(lastClose.serialId, first);
    EXPECT_EQ(lastClose.uiFormAssetName, shop);
    EXPECT_EQ(lastClose.uiGroupName, kDefault);
    EXPECT_EQ(std::any_cast<std::string>(lastClose.userData), "why");
    StepFrames(1);
    EXPECT_EQ(events.events.back(), "Shop:Recycle");

    events.Clear();
    const int32_t second = ui->OpenUIForm(shop, kDialog);
    // The serial id names the request, not the instance, so an old id does not lead to the form
    // now using the same nodes.
    EXPECT_NE(second, first);
    EXPECT_EQ(logic->opens, 1) << "not inside the call, pooled or not";
    StepFrames(1);
    ASSERT_EQ(ui->GetUIForm(second)->gameObject(), root);
    EXPECT_EQ(root->Parent(), ui->GetUIGroup(kDialog)->Root()) << "moved to the group it opened in";
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(logic->inits, 1);
    EXPECT_EQ(logic->opens, 2);
    // No Init this time, since the instance was set up on its first use. The dialog group has
    // depth 2, hence (2,1).
    EXPECT_EQ(events.Joined(), "Shop:Open Shop:Depth(2,1) Shop:Resume Shop:Reveal");

    // An instance in use is not shared: a second open makes a second instance.
    const int32_t third = ui->OpenUIForm(shop, kDialog);
    StepFrames(1);
    EXPECT_NE(ui->GetUIForm(third)->gameObject(), root);
    EXPECT_EQ(Logic(third)->inits, 1);
    EXPECT_EQ(ui->InstanceCount(shop), 2);

    // Without multiple instances, a request for an open or loading asset is refused.
    EXPECT_EQ(ui->OpenUIForm(shop, kDialog, 0, false, {}, false), 0);
    const std::string tips = RegisterForm("Tips");
    EXPECT_GT(ui->OpenUIForm(tips, kDialog, 0, false, {}, false), 0);
    // Refused although no Tips form is open yet: the request just before is still loading, and
    // that counts as well.
    EXPECT_EQ(ui->OpenUIForm(tips, kDialog, 0, false, {}, false), 0);
    EXPECT_EQ(ui->LoadingUIFormCount(), 1);
}

TEST_F(UIComponentTest, UnusedInstancesBeyondTheCapacityOrPastTheirTimeAreDestroyed) {
    const std::string shop = RegisterForm("Shop");
    ui->SetInstanceCapacity(1);
    ui->SetInstanceExpireTime(2.0f);
    const int32_t a = ui->OpenUIForm(shop, kDefault);
    const int32_t b = ui->OpenUIForm(shop, kDefault);
    StepFrames(1);
    // Two instances with a capacity of 1: the limit applies to unused instances, so forms that are
    // open are not removed to meet it.
    ASSERT_EQ(ui->InstanceCount(shop), 2);
    EXPECT_EQ(templates->HeldCount(shop), 2);
    ui->CloseUIForm(a);
    ui->CloseUIForm(b);
    StepFrames(1);
    EXPECT_EQ(ui->InstanceCount(shop), 1) << "one over the capacity goes";
    // The template asset is held once for each instance and given back with it, so both counts
    // fall together here and below.
    EXPECT_EQ(templates->HeldCount(shop), 1);
    // Just past the expire time of 2 seconds, so the remaining unused instance is due.
    StepSeconds(2.1);
    EXPECT_EQ(ui->InstanceCount(shop), 0) << "the other once it has waited the expire time";
    EXPECT_EQ(templates->HeldCount(shop), 0);
    EXPECT_FALSE(GetScene().Find("UI Form Instances/UI Group - Default/Shop").IsAlive());
}

TEST_F(UIComponentTest, CoverPauseRevealAndDepthFollowTheStack) {
    const std::string list = RegisterForm("List");
    const std::string dialog = RegisterForm("Dialog");
    const std::string tip = RegisterForm("Tip");
    const int32_t a = ui->OpenUIForm(list, kDefault);
    StepFrames(1);
    events.Clear();

    // A form that pauses what it covers: the one under it is covered, paused and hidden, and
    // stops getting OnUpdate.
    const int32_t b = ui->OpenUIForm(dialog, kDefault, 0, true);
    StepFrames(1);
    // The new top form goes through all its opening hooks before the one under it is told
    // anything. The list keeps place 1, while the dialog gets place 2.
    EXPECT_EQ(events.Joined(),
              "Dialog:Init Dialog:Open Dialog:Depth(0,2) Dialog:Resume Dialog:Reveal List:Depth(0,1) List:Cover "
              "List:Pause");
    EXPECT_FALSE(ui->GetUIForm(a)->gameObject()->ActiveSelf());
    // Counts are taken as a base here, so that the checks below measure just the next three
    // frames.
    const int listUpdates = Logic(a)->updates;
    const int dialogUpdates = Logic(b)->updates;
    StepFrames(3);
    EXPECT_EQ(Logic(a)->updates, listUpdates);
    EXPECT_EQ(Logic(b)->updates, dialogUpdates + 3);
    EXPECT_EQ(ui->GetUIGroup(kDefault)->CurrentUIForm(), ui->GetUIForm(b));

    // Closing it brings the one under back.
    events.Clear();
    ui->CloseUIForm(b);
    // All of this happens inside the close call: the leaving form is covered, paused and closed
    // first, then the one under it gets its place, resumes and is revealed.
    EXPECT_EQ(events.Joined(), "Dialog:Cover Dialog:Pause Dialog:Close List:Depth(0,1) List:Resume List:Reveal");
    EXPECT_TRUE(ui->GetUIForm(a)->gameObject()->ActiveSelf());

    // A form that does not pause: the one under is covered only, and keeps updating.
    StepFrames(1);
    // The frame before this recycles the closed dialog, and clearing after it keeps that hook out
    // of the next comparison.
    events.Clear();
    const int32_t c = ui->OpenUIForm(tip, kDefault, 0, false);
    StepFrames(1);
    EXPECT_EQ(events.Joined(), "Tip:Init Tip:Open Tip:Depth(0,2) Tip:Resume Tip:Reveal List:Depth(0,1) List:Cover");
    const int before = Logic(a)->updates;
    StepFrames(2);
    EXPECT_EQ(Logic(a)->updates, before + 2);

    // Bringing the lower one to the top again.
    events.Clear();
    EXPECT_TRUE(ui->RefocusUIForm(*ui->GetUIForm(a)));
    // The two forms swap places, 2 and 1. Neither was paused, so there is no Resume, and Refocus
    // comes last, once the new order is in place.
    EXPECT_EQ(events.Joined(), "List:Depth(0,2) List:Reveal Tip:Depth(0,1) Tip:Cover List:Refocus");

    // A new group depth is told to every form, with its place.
    events.Clear();
    ui->GetUIGroup(kDefault)->SetDepth(3);
    // Told from the top form down. The first number becomes 3, while the places 2 and 1 stay as
    // they were.
    EXPECT_EQ(events.Joined(), "List:Depth(3,2) Tip:Depth(3,1)");

    // A paused group pauses all its forms; groups do not cover each other.
    events.Clear();
    const int32_t d = ui->OpenUIForm(tip, kDialog);
    StepFrames(1);
    // Init appears again because the first Tip is still open in the default group, so a second
    // instance is made. No form of the default group gets a hook.
    EXPECT_EQ(events.Joined(), "Tip:Init Tip:Open Tip:Depth(2,1) Tip:Resume Tip:Reveal");
    events.Clear();
    ui->GetUIGroup(kDialog)->SetPause(true);
    EXPECT_EQ(events.Joined(), "Tip:Depth(2,1) Tip:Cover Tip:Pause");
    // Pausing a group leaves its forms open; they can still be found by serial id.
    EXPECT_TRUE(ui->HasUIForm(c));
    EXPECT_TRUE(ui->HasUIForm(d));
}

struct FailureCase {
    const char* name;
    std::string asset;
    std::string group;
    // A part of the expected message, searched for within the whole text, so the rest of the
    // wording may change.
    const char* error;
};

TEST_F(UIComponentTest, FailedOpensReportOnceInALaterFrame) {
    const std::string shop = RegisterForm("Shop");
    const std::string bare = "Assets/Test/UI/NoLogic.prefab";
    // The template has a child node but no form logic, so it loads and is turned down only
    // afterwards. That is why the checks after the loop look for leftovers.
    RegisterTemplate(bare, [](GameObject& root) { root.GetScene().Create("Body", root.Ref()); });
    const FailureCase cases[] = {
        {"unknown template", "Assets/Test/UI/Nowhere.prefab", kDefault, "Can not load asset"},
        {"unknown group", shop, "Popups", "UI group 'Popups' does not exist."},
        {"asset outside Assets/", "Prefabs/UI/SplashPage#10025", kDefault, "is invalid"},
        {"template without form logic", bare, kDefault, "has no form logic"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        uiEvents.clear();
        ScopedLogCapture log;
        const int32_t serial = ui->OpenUIForm(c.asset, c.group, 7, true, 42);
        // Even a request that cannot succeed gets a valid id and counts as loading; the reason
        // comes later with the failure event.
        ASSERT_GT(serial, 0);
        EXPECT_TRUE(ui->IsLoadingUIForm(serial));
        EXPECT_TRUE(uiEvents.empty());
        StepFrames(2);
        // Two frames have passed and the list holds exactly one entry, so the failure is neither
        // repeated nor joined by another event.
        EXPECT_EQ(uiEvents, Strings({"failure " + std::to_string(serial)}));
        EXPECT_EQ(lastFailure.serialId, serial);
        EXPECT_EQ(lastFailure.uiFormAssetName, c.asset);
        EXPECT_EQ(lastFailure.uiGroupName, c.group);
        EXPECT_TRUE(lastFailure.pauseCoveredUIForm);
        EXPECT_NE(lastFailure.errorMessage.find(c.error), std::string::npos) << lastFailure.errorMessage;
        // The caller's data comes back with the failure unchanged, so a listener can tell which
        // request it belongs to.
        EXPECT_EQ(std::any_cast<int>(lastFailure.userData), 42);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Open UI form failure"));
        EXPECT_FALSE(ui->IsLoadingUIForm(serial));
        EXPECT_FALSE(ui->HasUIForm(serial));
    }
    EXPECT_EQ(ui->InstanceCount(), 0);
    EXPECT_EQ(templates->HeldCount(bare), 0);
    EXPECT_FALSE(GetScene().Find("UI Form Instances/UI Group - Default/NoLogic").IsAlive());

    // Without a resource manager nothing can load.
    UIComponent bareUI(GetHost(), nullptr);
    // The group is added so that the missing resource manager is the reason for the failure and
    // not an unknown group.
    bareUI.AddUIGroup(kDefault);
    int failures = 0;
    bareUI.openUIFormFailure.AddListener([&](const OpenUIFormFailureArgs&) { ++failures; });
    bareUI.OpenUIForm(shop, kDefault);
    // Also here the failure waits for a later frame and is not raised inside the call.
    EXPECT_EQ(failures, 0);
    StepFrames(1);
    EXPECT_EQ(failures, 1);
}

TEST_F(UIComponentTest, QueriesBySerialAssetAndGroup) {
    const std::string shop = RegisterForm("Shop");
    const std::string tips = RegisterForm("Tips");
    const int32_t a = ui->OpenUIForm(shop, kDefault);
    const int32_t b = ui->OpenUIForm(tips, kDialog);
    StepFrames(1);
    // Asked for after the frame, so from here on one Tips form is open and another is loading. The
    // queries below have to keep the two apart.
    const int32_t c = ui->OpenUIForm(tips, kDialog);

    EXPECT_TRUE(ui->HasUIForm(a));
    EXPECT_TRUE(ui->HasUIForm(shop));
    EXPECT_EQ(ui->GetUIForm(a)->UIFormAssetName(), shop);
    // A lookup by asset name finds the open form and passes over the one still loading.
    EXPECT_EQ(ui->GetUIForm(tips), ui->GetUIForm(b));
    EXPECT_EQ(ui->GetUIForms(tips).size(), 1u);
    EXPECT_EQ(ui->GetAllLoadedUIForms().size(), 2u);
    EXPECT_TRUE(ui->IsLoadingUIForm(c));
    EXPECT_TRUE(ui->IsLoadingUIForm(tips));
    EXPECT_FALSE(ui->IsLoadingUIForm(shop));
    EXPECT_EQ(ui->GetAllLoadingUIFormSerialIds(), std::vector<int32_t>({c}));
    EXPECT_EQ(ui->LoadingUIFormCount(), 1);
    EXPECT_EQ(ui->LoadingUIFormCount(kDialog), 1);
    EXPECT_EQ(ui->LoadingUIFormCount(kDefault), 0);
    UIGroup* dialogs = ui->GetUIGroup(kDialog);
    EXPECT_EQ(dialogs->UIFormCount(), 1);
    EXPECT_EQ(dialogs->CurrentUIForm(), ui->GetUIForm(b));
    EXPECT_EQ(ui->GetUIForm(999), nullptr);
    EXPECT_EQ(ui->GetUIGroup("Popups"), nullptr);
    EXPECT_FALSE(ui->AddUIGroup(kDialog, 5)) << "names are unique";
    EXPECT_EQ(ui->GetAllUIGroups().size(), 2u);

    StepFrames(1);
    EXPECT_EQ(dialogs->UIFormCount(), 2);
    // The later form went on top, so it is now the group's current one and also the one a lookup
    // by asset name returns.
    EXPECT_EQ(dialogs->CurrentUIForm(), ui->GetUIForm(c));
    ASSERT_EQ(ui->GetUIForms(tips).size(), 2u);
    EXPECT_EQ(ui->GetUIForms(tips)[0], ui->GetUIForm(c)) << "top first";
    EXPECT_EQ(ui->GetUIForm(tips), ui->GetUIForm(c));
    EXPECT_EQ(ui->LoadingUIFormCount(), 0);
    EXPECT_TRUE(ui->IsValidUIForm(ui->GetUIForm(b)));
    // Taken before closing, because the lookup by id would no longer find it. The form object
    // itself stays in the pool, which makes the check after closing possible.
    UIForm* closed = ui->GetUIForm(b);
    ui->CloseUIForm(b);
    EXPECT_FALSE(ui->IsValidUIForm(closed));
    EXPECT_EQ(dialogs->UIFormCount(), 1);
}

TEST_F(UIComponentTest, AFormClosingItselfWhileOpeningGetsNoSuccess) {
    const std::string flash = RegisterForm("Flash", [this](GameObject& root) {
        auto* f = root.GetComponent<RecordingForm>();
        // The hook closes the form it runs on, so the component finds it gone when OnOpen returns.
        f->onOpen = [this, f] { ui->CloseUIForm(*f->GetUIForm()); };
    });
    const int32_t serial = ui->OpenUIForm(flash, kDefault);
    StepFrames(1);
    EXPECT_EQ(uiEvents, Strings({"closed " + std::to_string(serial)}));
    // The sequence stops after Close: the form gets no place, Resume or Reveal, and no Cover or
    // Pause either, as it had not been shown.
    EXPECT_EQ(events.Joined(), "Flash:Init Flash:Open Flash:Close");
    EXPECT_FALSE(ui->HasUIForm(serial));
    EXPECT_EQ(ui->GetUIGroup(kDefault)->UIFormCount(), 0);
}

TEST_F(UIComponentTest, AFormDestroyedWhileOpenLeavesItsGroup) {
    const std::string shop = RegisterForm("Shop");
    const int32_t a = ui->OpenUIForm(shop, kDefault);
    // Pauses the form below it, so the test can see that one resume once the upper form is gone.
    const int32_t b = ui->OpenUIForm(shop, kDefault, 0, true);
    StepFrames(1);
    ScopedLogCapture log;
    events.Clear();
    GetScene().Destroy(ui->GetUIForm(b)->gameObject()->Ref());
    // Destroying takes effect at the end of the first frame; the second gives the component a
    // frame in which to notice the loss.
    StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "was destroyed while open"));
    EXPECT_EQ(uiEvents.back(), "closed " + std::to_string(b));
    EXPECT_FALSE(ui->HasUIForm(b));
    EXPECT_EQ(ui->GetAllLoadedUIForms().size(), 1u);
    // The form under it is no longer paused.
    EXPECT_EQ(events.Joined(), "Shop:Depth(0,1) Shop:Resume Shop:Reveal");
    EXPECT_TRUE(ui->GetUIForm(a)->gameObject()->ActiveSelf());
    // The destroyed instance is dropped from the count instead of going back to the pool.
    EXPECT_EQ(ui->InstanceCount(shop), 1);
}

TEST_F(UIComponentTest, DestroyingTheComponentClosesItsFormsAsAShutdown) {
    const std::string shop = RegisterForm("Shop");
    ui->OpenUIForm(shop, kDefault);
    StepFrames(1);
    ui->OpenUIForm(shop, kDefault);  // still loading: dropped
    events.Clear();
    uiEvents.clear();
    // From here on `ui` is empty, so the checks below use just the logs, the scene and the
    // templates.
    ui.reset();
    // Closing runs inside the destruction, with the shutdown flag set. The request still loading
    // adds nothing, as it had no form to close.
    EXPECT_EQ(events.Joined(), "Shop:Cover Shop:Pause Shop:Close(shutdown)");
    // Listeners hear neither the closing of the open form nor the loss of the loading one.
    EXPECT_TRUE(uiEvents.empty());
    StepFrames(2);
    EXPECT_FALSE(GetScene().FindRoot("UI Form Instances").IsAlive());
    // Both holds are back: the one of the open form and the one of the request that was dropped
    // while loading.
    EXPECT_EQ(templates->HeldCount(shop), 0);
}

TEST_F(UIComponentTest, AFormMadeOnAnInstanceOpensAtOnceOutsideTheGroups) {
    const std::string splash = RegisterForm("SplashPage#10025");
    GameObjectRef instance = PrefabRegistry::Instantiate(GetScene(), splash);
    // An unusual scale, so that the check for a scale of one below proves that opening resets it.
    instance->SetLocalScale({2.0f, 2.0f, 2.0f});
    // The name given here lies outside Assets/, which a normal request refuses. Here it is
    // accepted, as the instance already exists and nothing is loaded.
    UIFormLogic* logic = ui->OpenUIFormOnInstance(instance, "Prefabs/UI/SplashPage#10025", kDialog, 5);
    ASSERT_NE(logic, nullptr);
    // No frame was stepped, so both hooks ran inside the call. Depth, Resume and Reveal are absent
    // because the form does not join the group's stack.
    EXPECT_EQ(events.Joined(), "SplashPage#10025:Init SplashPage#10025:Open");
    // An id of 0 is what a refused request returns, so such a form cannot be looked up or closed
    // by serial id like the others.
    EXPECT_EQ(logic->GetUIForm()->SerialId(), 0);
    EXPECT_EQ(logic->GetUIForm()->GetUIGroup(), ui->GetUIGroup(kDialog));
    EXPECT_EQ(instance->Parent(), ui->GetUIGroup(kDialog)->Root());
    EXPECT_EQ(instance->LocalScale(), Vec3::One());
    // The form has the group's root as parent and names it as its group, yet the group does not
    // count it, so it covers nothing there.
    EXPECT_EQ(ui->GetUIGroup(kDialog)->UIFormCount(), 0);
    EXPECT_TRUE(uiEvents.empty());

    ScopedLogCapture log;
    EXPECT_EQ(ui->OpenUIFormOnInstance(PrefabRegistry::Instantiate(GetScene(), splash), "x", "Popups"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UI group 'Popups' does not exist"));
}

TEST_F(UIComponentTest, TemplateNodesAreNamedBoundAndClickable) {
    const std::string launch = RegisterForm("LaunchPage#10003", [](GameObject& root) {
        auto& start = UIBuild::Widget<Button>(root, "ButtonPanel/StartButton");
        UIBuild::Bind(root, "Start", start);
        // Asking for the panel by path gives the node that the button's path already made, not a
        // second one; the comparison with Find below relies on this.
        UIBuild::Bind(root, "Panel", UIBuild::Node(root, "ButtonPanel"));
    });
    const int32_t serial = ui->OpenUIForm(launch, "Default");
    StepFrames(1);
    GameObject* root = ui->GetUIForm(serial)->gameObject();
    const auto* bindings = root->GetComponent<UIBindingList>();
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->Bindings().size(), 2u);
    // Bindings keep the order in which they were added, so the start button comes first.
    EXPECT_EQ(bindings->Bindings()[0].tag, "Start");
    EXPECT_EQ(bindings->Find("Start").Get(), root->Find("ButtonPanel/StartButton").Get());
    EXPECT_EQ(bindings->Find("Panel").Get(), root->Find("ButtonPanel").Get());

    int clicks = 0;
    bindings->Find("Start")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // Clicks by the full path from the scene root, which also pins the names of the instance root
    // and the group node.
    EXPECT_TRUE(
        InputRouting::ClickPath("UI Form Instances/UI Group - Default/LaunchPage#10003/ButtonPanel/StartButton"));
    EXPECT_EQ(clicks, 1);

    // Covered by a form that pauses it, the page is hidden and its button cannot be clicked.
    ui->OpenUIForm(RegisterForm("Blocker"), "Default", 0, true);
    StepFrames(1);
    // Uses the bound node directly, so the refusal comes from its being inactive under a hidden
    // page and not from a path that cannot be found.
    const InputResult refused = InputRouting::Click(bindings->Find("Start"));
    EXPECT_EQ(refused.refusal, InputRefusal::NodeInactive);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIComponentTest, AHookThatThrowsIsLoggedAndTheFormStillOpens) {
    AllowUncaughtExceptions();
    const std::string bad = RegisterForm("Bad", [](GameObject& root) {
        // The hook is set on each instance as it is built, so the throw happens inside the
        // component's own call to OnOpen.
        root.GetComponent<RecordingForm>()->onOpen = [] { throw std::runtime_error("broken open"); };
    });
    ScopedLogCapture log;
    const int32_t serial = ui->OpenUIForm(bad, kDefault);
    StepFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Uncaught exception in UI form 'Assets/Test/UI/Bad.prefab' OnOpen"));
    EXPECT_TRUE(ui->HasUIForm(serial));
    // A throwing OnOpen does not count as a failed opening: the form stays open and listeners get
    // the usual success event.
    EXPECT_EQ(uiEvents, Strings({"success " + std::to_string(serial)}));
}

}  // namespace
}  // namespace QXGame::Platform::UITest
