/*
 * Checks how assets are loaded by id or by path through the resource component, and which of the
 * success and failure actions runs for each outcome. The fixture writes real files into a
 * temporary folder, registers two prefab templates and fills the id table, so a request passes
 * from id to path to stored object to the requested kind. A request can stop at any of those
 * stages, and the tests tell the stages apart by the actions run and the lines logged. Synchronous
 * loads are checked inside the call, asynchronous ones after stepping frames.
 */
#include "core/assets/ResourceComponentExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets/ResourceTestFixture.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Platform::SoundAsset;
using Platform::TemplateAsset;
using Platform::TextAsset;

constexpr const char* kPooledPath = "Assets/GameAsset/Prefabs/Test/Pooled.prefab";
constexpr const char* kPlainPath = "Assets/GameAsset/Prefabs/Test/Plain.prefab";

// Counts its Awake calls, so a test can tell a template's dormant component from one that has been
// brought to life.
struct PooledBehaviour : Platform::Component {
    int awakes = 0;
    void Awake() override { ++awakes; }
};
struct OtherBehaviour : Platform::Component {};

class ResourceComponentExtensionTest : public Testing::ResourceFixture {
protected:
    // Files, templates and table are all in place before InstallEditor is given the folder. The
    // fixture's own SetUp runs first because the rest builds on it.
    void SetUp() override {
        ResourceFixture::SetUp();
        ResourceIdentificationTool::Dispose();
        _tree.Write("Assets/GameAsset/Configs/Greeting.txt", "hello");
        _tree.Write("Assets/GameAsset/Sounds/Click.wav", "RIFF....");
        // Lies beside the Assets folder, not in it, so the paths that climb out with ".." point at
        // a file that really exists. Their failure then cannot be put down to a missing file.
        _tree.Write("Outside.txt", "secret");
        Platform::PrefabRegistry::Register(kPooledPath, [](Platform::GameObject& root) {
            root.AddComponent<PooledBehaviour>();
        });
        // Has no behaviour of its own, which makes it the plain case for loading a template as a
        // template and instantiating it.
        Platform::PrefabRegistry::Register(kPlainPath, [](Platform::GameObject&) {});
        // Id 7 is listed on purpose without a file behind it: the lookup succeeds and the load
        // fails later. Id 99, used below, is left out, so there the lookup itself fails.
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(std::string_view(
            R"(<Resources>
                 <Resource AssetID="1" AssetPath="Assets/GameAsset/Configs/Greeting.txt"/>
                 <Resource AssetID="2" AssetPath="Assets/GameAsset/Sounds/Click.wav"/>
                 <Resource AssetID="30002" AssetPath="Assets/GameAsset/Prefabs/Test/Pooled.prefab"/>
                 <Resource AssetID="30003" AssetPath="Assets/GameAsset/Prefabs/Test/Plain.prefab"/>
                 <Resource AssetID="7" AssetPath="Assets/GameAsset/Missing.txt"/>
               </Resources>)")));
        InstallEditor(_tree.Path().string());
    }
    // The registry and the table are reached through static calls and would outlive the test, so
    // both are cleared by hand.
    void TearDown() override {
        ResourceFixture::TearDown();
        Platform::PrefabRegistry::Unregister(kPooledPath);
        Platform::PrefabRegistry::Unregister(kPlainPath);
        ResourceIdentificationTool::Dispose();
    }

    Platform::ResourceComponent* Component() { return GameEntry::Resource; }

    Testing::TempFolder _tree;
};

// Records the value, the frame and the phase inside the callback, because by the time StepFrames
// returns the phase in which it ran is over.
TEST_F(ResourceComponentExtensionTest, AsyncLoadCompletesInALaterFramesCompletionPhase) {
    std::vector<std::string> seen;
    int phaseSeen = -1;
    int64_t frameSeen = -1;
    const int64_t requestFrame = Frame();
    ResourceComponentExtension::LoadAsset<TextAsset>(Component(), 1, [&](std::shared_ptr<TextAsset> text) {
        seen.push_back(text ? text->Text() : "null");
        phaseSeen = GetHost().CurrentPhase();
        frameSeen = Frame();
    });
    EXPECT_TRUE(seen.empty()) << "an asynchronous load never completes inside the call";
    StepFrames(1);
    ASSERT_EQ(seen, std::vector<std::string>{"hello"});
    EXPECT_EQ(phaseSeen, static_cast<int>(Platform::FramePhase::FrameworkCompletions));
    // One step is enough: a request made in frame N is delivered in frame N + 1.
    EXPECT_EQ(frameSeen, requestFrame + 1);
}

TEST_F(ResourceComponentExtensionTest, SyncLoadCompletesInsideTheCall) {
    std::shared_ptr<TextAsset> text = ResourceComponentExtension::LoadAssetSync<TextAsset>(Component(), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello");
    std::shared_ptr<SoundAsset> sound = ResourceComponentExtension::LoadAssetSync<SoundAsset>(Component(), 2);
    ASSERT_NE(sound, nullptr);
    // The length is that of the bytes SetUp wrote: "RIFF" and four dots make 8.
    EXPECT_EQ(sound->ByteLength(), 8);
}

// A failed lookup is not treated as a failed load: the call ends with a null result and a log
// line, and the failure action stays silent. A caller that waits for one of the two actions would
// wait forever. The two calls log one error each, hence the count of 2.
TEST_F(ResourceComponentExtensionTest, SyncLoadByUnknownIdRunsNeitherAction) {
    ScopedLogCapture log;
    int successes = 0, failures = 0;
    ResourceComponentExtension::LoadAssetSync<TextAsset>(
        Component(), 99, [&](std::shared_ptr<TextAsset>) { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(ResourceComponentExtension::LoadAssetSync<TextAsset>(Component(), 99), nullptr);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "预制体不存在: 99"));
}

// Unlike the synchronous load, this one goes on to the component with an empty name after the
// table has logged the unknown id. The component rejects that name, which gives the second line.
// Two frames are stepped to show that no action arrives late either.
TEST_F(ResourceComponentExtensionTest, AsyncLoadByUnknownIdPassesAnEmptyNameAndRunsNeitherAction) {
    ScopedLogCapture log;
    int calls = 0;
    ResourceComponentExtension::LoadAsset<TextAsset>(
        Component(), 99, [&](std::shared_ptr<TextAsset>) { ++calls; }, [&] { ++calls; });
    StepFrames(2);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "预制体不存在: 99");
    EXPECT_EQ(log.Lines()[1].text, "Asset name is invalid.");
}

// Asking for a component type yields the component that sits on the loaded template, not on a new
// instance. That is why its Awake count is still 0.
TEST_F(ResourceComponentExtensionTest, BehaviourKindIsTakenFromTheTemplate) {
    PooledBehaviour* pooled = ResourceComponentExtension::LoadAssetSync<PooledBehaviour>(Component(), 30002);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->awakes, 0) << "the template's own instance never wakes";

    // A template without that behaviour: the success action runs, with none.
    int successes = 0;
    // A non-null marker that is never dereferenced. Starting from null, the final check would pass
    // even if the callback had left the pointer untouched.
    OtherBehaviour* other = reinterpret_cast<OtherBehaviour*>(1);
    ResourceComponentExtension::LoadAssetSync<OtherBehaviour>(Component(), std::string(kPooledPath),
                                                              [&](OtherBehaviour* b) {
                                                                  ++successes;
                                                                  other = b;
                                                              });
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(other, nullptr);

    // Loaded as the template itself, it makes live instances.
    std::shared_ptr<TemplateAsset> templ = ResourceComponentExtension::LoadAssetSync<TemplateAsset>(Component(), 30003);
    ASSERT_NE(templ, nullptr);
    // Instantiate is the step that makes a live object; it takes the name "Plain", as in
    // Plain.prefab, and is active from the start.
    Platform::GameObjectRef instance = templ->Instantiate();
    ASSERT_TRUE(instance.IsAlive());
    EXPECT_EQ(instance->Name(), "Plain");
    EXPECT_TRUE(instance->ActiveInHierarchy());
}

// A name must be non-empty and begin with "Assets/", in that exact case. A bad one is only logged:
// neither action runs, since the request is turned down before any load starts.
TEST_F(ResourceComponentExtensionTest, NamesAreCheckedBeforeAnyCallback) {
    struct NameCase {
        std::string path;
        std::string error;
    };
    const std::vector<NameCase> cases = {
        {"", "Asset name is invalid."},
        {"GameAsset/Configs/Greeting.txt", "Asset name 'GameAsset/Configs/Greeting.txt' is invalid."},
        {"assets/GameAsset/Configs/Greeting.txt", "Asset name 'assets/GameAsset/Configs/Greeting.txt' is invalid."},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedLogCapture log;
        int calls = 0;
        ResourceComponentExtension::LoadAssetSync<TextAsset>(
            Component(), c.path, [&](std::shared_ptr<TextAsset>) { ++calls; }, [&] { ++calls; });
        // Generic lambdas accept whatever arguments the callbacks are given, as only the number of
        // calls matters here.
        Platform::LoadAssetCallbacks callbacks{[&](auto&&...) { ++calls; }, [&](auto&&...) { ++calls; }};
        Component()->LoadAsset(c.path, Platform::AssetKind::Text, 30, callbacks);
        // Steps while calls and callbacks are still in scope, so a late callback would be counted
        // and would not touch dead variables. Each case expects two equal lines, one from the
        // synchronous load and one from the direct request to the component.
        StepFrames(1);
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].text, c.error);
        EXPECT_EQ(log.Lines()[1].text, c.error);
    }
}

// These paths begin with "Assets/" and so pass the name check; they are refused at the load
// itself, which does run the failure action. The first two climb out to Outside.txt. The other
// three stay inside but spell an existing file with backslashes, a doubled slash or a "." segment,
// and are refused all the same.
TEST_F(ResourceComponentExtensionTest, PathsLeavingTheAssetFolderAreRefused) {
    for (const std::string path : {"Assets/../Outside.txt", "Assets/GameAsset/../../Outside.txt",
                                   "Assets/GameAsset\\Configs\\Greeting.txt", "Assets//GameAsset/Configs/Greeting.txt",
                                   "Assets/./GameAsset/Configs/Greeting.txt"}) {
        SCOPED_TRACE(path);
        ScopedLogCapture log;
        int successes = 0, failures = 0;
        ResourceComponentExtension::LoadAssetSync<TextAsset>(
            Component(), path, [&](std::shared_ptr<TextAsset>) { ++successes; }, [&] { ++failures; });
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Asset path '" + path + "' is refused"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "资源" + path + ":加载失败"));
        // The existence query agrees with the load: a refused path counts as not existing, even
        // where a file lies behind it.
        EXPECT_EQ(Component()->HasAsset(path), Platform::HasAssetResult::NotExist);
    }
}

// Both paths run the failure action, but only the synchronous one logs. Each block has its own log
// capture and counters, so lines from one cannot satisfy the checks of the next.
TEST_F(ResourceComponentExtensionTest, StoreFailuresOfTheTwoPaths) {
    // Synchronous: an error line, then the failure action.
    {
        ScopedLogCapture log;
        int successes = 0, failures = 0;
        ResourceComponentExtension::LoadAssetSync<TextAsset>(
            Component(), 7, [&](std::shared_ptr<TextAsset>) { ++successes; }, [&] { ++failures; });
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, "资源Assets/GameAsset/Missing.txt:加载失败");
    }
    // Asynchronous: the failure action only, no line.
    {
        ScopedLogCapture log;
        int successes = 0, failures = 0;
        ResourceComponentExtension::LoadAsset<TextAsset>(
            Component(), 7, [&](std::shared_ptr<TextAsset>) { ++successes; }, [&] { ++failures; });
        // Still 0 right after the request: a failure, like a success, is delivered in a later
        // frame.
        EXPECT_EQ(failures, 0);
        StepFrames(1);
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Lines().empty());
    }
    // A kind the path does not hold is a store failure too.
    {
        ScopedLogCapture log;
        int failures = 0;
        ResourceComponentExtension::LoadAssetSync<SoundAsset>(Component(), std::string("Assets/GameAsset/Configs/Greeting.txt"),
                                                              [](std::shared_ptr<SoundAsset>) {}, [&] { ++failures; });
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "资源Assets/GameAsset/Configs/Greeting.txt:加载失败"));
    }
}

// Differs from the SoundAsset case above, where the store itself fails and the failure action
// runs. Here the store delivers an object, so the load counts as done, but the object does not fit
// the requested type. Neither action runs and the log line is the only sign.
TEST_F(ResourceComponentExtensionTest, ObjectThatIsNeitherTheKindNorATemplateIsNotDelivered) {
    // MediaAsset asks the store for anything; a text file is neither media nor a template.
    ScopedLogCapture log;
    int successes = 0, failures = 0;
    ResourceComponentExtension::LoadAssetSync<Platform::MediaAsset>(
        Component(), 1, [&](std::shared_ptr<Platform::MediaAsset>) { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "资源Assets/GameAsset/Configs/Greeting.txt:加载失败");

    // The async path resolves the same way.
    log.Clear();
    ResourceComponentExtension::LoadAsset<Platform::MediaAsset>(
        Component(), 1, [&](std::shared_ptr<Platform::MediaAsset>) { ++successes; }, [&] { ++failures; });
    StepFrames(1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
    // The log was cleared before this half because the synchronous load writes the same text,
    // which would satisfy this check by itself. The counters are not reset, so their zeros cover
    // both halves.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "资源Assets/GameAsset/Configs/Greeting.txt:加载失败"));
}

// A null component is reported in the log and ends the call before the id is used; the failure
// action does not run either.
TEST_F(ResourceComponentExtensionTest, WithoutAComponentNothingRuns) {
    ScopedLogCapture log;
    int calls = 0;
    ResourceComponentExtension::LoadAssetSync<TextAsset>(nullptr, 1, [&](std::shared_ptr<TextAsset>) { ++calls; },
                                                         [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The resource component is not installed."));
}

}  // namespace
}  // namespace QXGame
