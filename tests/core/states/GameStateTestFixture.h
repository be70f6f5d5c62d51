/*
 * Builds a small running game around the test host: a UI component, a scene component and a
 * resource manager are created in SetUp and published through the static GameEntry pointers, where
 * game code looks them up. A form id leads through its table row and asset path to a registered
 * template, so the three tables must agree on the id and on FormPath. Scene requests are queued by
 * the resource manager and carried out in a later frame's pump, so tests have to step frames
 * before they see a result. Listeners on the UI, the scenes and the state manager write to one
 * shared log, which keeps their relative order. TearDown clears the statics and takes the
 * components apart in dependency order while the host still exists.
 */
#pragma once
// What the game-state, launch-form and music tests run on: the sound fixture's stores and sound
// component, plus a UI component with the game's groups, the form layer's table rows and asset
// ids for the forms a test opens, a scene component over a resource manager that also serves
// scenes (with loads that can be made to fail), the launch forms and placeholders for the state
// forms, and a log of form, scene and state events in the order they happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/audio/SoundTestFixture.h"
#include "core/audio/BGMManager.h"
#include "core/tools/EventSystemTool.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStateTransitions.h"
#include "core/launch/LaunchForms.h"
#include "core/launch/LaunchPage.h"
#include "core/boot/MainController.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/scene/SceneComponent.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIComponent.h"
#include "platform/media/VideoPlayer.h"
#include "tables/Constant.h"
#include "tables/TableCodec.h"
#include "tables/TableTestUtil.h"
#include "support/TemplateResourceManager.h"
#include "ui/FormTemplates.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"
#include "ui/UiDriver.h"

namespace QXGame::Testing {

// Templates from the prefab registry, as the shared template-only manager serves them; scenes
// too: a registered scene template is instantiated as a new root a frame after the request, and
// destroyed a frame after its unload.
class SceneServingResourceManager final : public TemplateResourceManager {
public:
    // The pump runs in the FrameworkCompletions phase of the host's frames. The handler captures
    // this, so the id is kept for the destructor to remove it.
    explicit SceneServingResourceManager(Platform::Host& host) : TemplateResourceManager(host), _host(host) {
        _handler = host.AddPhaseHandler(Platform::FramePhase::FrameworkCompletions, [this] { Pump(); });
    }
    // Without the removal the host would go on calling Pump on a destroyed object. The host must
    // therefore outlive this manager.
    ~SceneServingResourceManager() override { _host.RemovePhaseHandler(_handler); }

    // The unnamed integer argument is ignored; requests run in the order they were made.
    void LoadScene(const std::string& name, int32_t, Platform::LoadSceneCallbacks callbacks,
                   std::any userData) override {
        // Name, callbacks and user data are captured by value because the caller's arguments are
        // gone when the request runs.
        Post([this, name, callbacks, userData] {
            // This is checked when the request runs, not when it is made, so a name added to or
            // taken out of failingScenes right after the call still counts. A name with no
            // registered template fails the same way.
            if (failingScenes.count(name) || !Platform::PrefabRegistry::Contains(name)) {
                if (callbacks.failure)
                    callbacks.failure(name, Platform::LoadResourceStatus::NotExist, "scene not served", userData);
                return;
            }
            _roots[name] = Platform::PrefabRegistry::Instantiate(_host.Scene(), name);
            if (callbacks.success) callbacks.success(name, 0.0f, userData);
        });
    }
    void UnloadScene(const std::string& name, Platform::UnloadSceneCallbacks callbacks, std::any userData) override {
        Post([this, name, callbacks, userData] {
            // Unloading a scene that is not loaded destroys nothing and still reports success.
            if (auto it = _roots.find(name); it != _roots.end()) {
                _host.Scene().Destroy(it->second);
                _roots.erase(it);
            }
            if (callbacks.success) callbacks.success(name, userData);
        });
    }

    // The reference is empty until the load has been carried out and again once the unload has, so
    // a test can use it to check whether the scene is there.
    Platform::GameObjectRef SceneRoot(const std::string& name) const {
        auto it = _roots.find(name);
        return it == _roots.end() ? Platform::GameObjectRef{} : it->second;
    }

    std::set<std::string> failingScenes;

private:
    // The request is stamped with the current frame number, which Pump compares to hold it back.
    void Post(std::function<void()> run) { _pending.push_back({_host.Time().frameCount, std::move(run)}); }
    void Pump() {
        // Due requests are moved out before any of them runs: a callback may load or unload
        // another scene, and the push into _pending would invalidate the iterator of this loop.
        std::vector<std::function<void()>> due;
        for (auto it = _pending.begin(); it != _pending.end();) {
            // The comparison is strict, so a request never runs in its own frame. One made in
            // frame 12 is passed over by a pump in frame 12 and runs in the pump of frame 13.
            if (it->first < _host.Time().frameCount) {
                due.push_back(std::move(it->second));
                it = _pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& run : due) run();
    }

    Platform::Host& _host;
    int _handler = 0;
    // Pairs of the frame a request was made in and the work to do, oldest first.
    std::vector<std::pair<int64_t, std::function<void()>>> _pending;
    std::map<std::string, Platform::GameObjectRef> _roots;
};

class GameStateTestFixture : public SoundTestFixture {
protected:
    // Test-only forms: a closable dialog of group "Dialog-0", and one whose data blocks the back key.
    static constexpr int32_t kBackClosableDialog = 10020;
    static constexpr int32_t kBackBlockedDialog = 10019;

    // The base SetUp comes first because the host and the table store used below come from it. The
    // resets that follow clear static state that an earlier test in the same process may have
    // left.
    void SetUp() override {
        SoundTestFixture::SetUp();
        GameStateManager::ResetRunState();
        GameStateServices::Reset();
        LaunchPage::IsClickStartButton = false;

        resource = std::make_unique<Platform::ResourceComponent>();
        auto manager = std::make_unique<SceneServingResourceManager>(GetHost());
        // The plain pointer is taken before ownership moves into the component; afterwards the
        // local unique_ptr is null.
        resources = manager.get();
        resource->SetResourceManager(std::move(manager));
        ui = std::make_unique<Platform::UIComponent>(GetHost(), resource.get());
        // Depths follow the order of the list, from 0 for "Default" to 7 for "Loading", so
        // inserting a group shifts those after it.
        int depth = 0;
        for (const char* group :
             {"Default", "Fullscreen", "BottomTab", "Dialog", "Dialog-0", "Guide", "Toast", "Loading"})
            ui->AddUIGroup(group, depth++);
        scenes = std::make_unique<Platform::SceneComponent>(*resource);
        GameEntry::Resource = resource.get();
        GameEntry::UI = ui.get();
        GameEntry::Scene = scenes.get();

        AddFormRows();
        AddFormPaths();
        // Other suites of this run may have left templates under the game's own asset paths.
        for (const auto& entry : FormTemplates::All()) FormTemplates::Unregister(entry.formId);
        RegisterLaunchFormTemplates();
        RegisterGameStatePlaceholders();
        // These placeholders are registered under the same FormPath that AddFormPaths writes for
        // the id; with different paths the lookup by id would not lead to the template.
        for (int32_t id : {10001, 10016, 10106, 10996, 10997, 10301, 10014, 10404, 10402, 10501, 10504})
            FormTemplates::RegisterPlaceholder(id, FormPath(id));
        RegisterBackKeyDialogs();
        // A business map with one building, so a test sees the scene come and go.
        Platform::PrefabRegistry::Register(std::string(Constant::Scene::BusinessScene), [](Platform::GameObject& root) {
            root.GetScene().Create("Building", root.Ref());
        });

        // Entries read "open:10001", or "open:10001(input off)" when the host's input is disabled
        // at the moment the form reports success.
        ui->openUIFormSuccess.AddListener([this](const Platform::OpenUIFormSuccessArgs& a) {
            events.Add("open:" + std::to_string(FormIdOf(a.uiForm->UIFormAssetName())) +
                       (GetHost().Input().Enabled() ? "" : "(input off)"));
        });
        ui->closeUIFormComplete.AddListener([this](const Platform::CloseUIFormCompleteArgs& a) {
            events.Add("close:" + std::to_string(FormIdOf(a.uiFormAssetName)));
        });
        scenes->Subscribe([this](const Platform::SceneEvent& e) {
            if (e.kind == Platform::SceneEventKind::LoadSuccess) events.Add("scene:loaded");
            if (e.kind == Platform::SceneEventKind::UnloadSuccess) events.Add("scene:unloaded");
            if (e.kind == Platform::SceneEventKind::LoadFailure) events.Add("scene:failed");
        });
        GameStateManager::RunState<GameState_Run>();
        // The listener is added after RunState, so a change raised during that call is not in the
        // log.
        GameStateManager::OnStateChanged.AddListener(Listener<std::type_index>::Make(
            ListenerOwner::Plain(this), "test", [this](std::type_index t) {
                events.Add("state:" + GameStateManager::TypeName(t));
            }));
        driver = std::make_unique<UiDriver>(GetHost(), *ui);
    }

    void TearDown() override {
        // The driver goes first because it was built on the UI component.
        driver.reset();
        GameStateManager::Dispose();
        MainController::Dispose();
        BGMManager::Dispose();
        // This frame runs while the components and the GameEntry pointers are still in place, so
        // work left by the disposals can finish against live objects.
        StepFrames(1);
        GameStateManager::ResetRunState();
        GameStateServices::Reset();
        UGuiForm::CheckBottomBar = nullptr;
        // The static pointers are cleared before the objects they point to are destroyed, so
        // nothing can reach a dead component through GameEntry.
        GameEntry::UI = nullptr;
        GameEntry::Scene = nullptr;
        GameEntry::Resource = nullptr;
        // Scenes and UI were built on the resource component, so it is destroyed last. This has to
        // precede the base TearDown, since the resource manager's destructor still calls the host.
        scenes.reset();
        ui.reset();
        resource.reset();
        for (const auto& entry : FormTemplates::All()) FormTemplates::Unregister(entry.formId);
        Platform::PrefabRegistry::Unregister(SplashPage::AssetPath);
        Platform::PrefabRegistry::Unregister(Constant::Scene::BusinessScene);
        Platform::VideoClipCatalog::Clear();
        LaunchPage::IsClickStartButton = false;
        SoundTestFixture::TearDown();
    }

    // Set before SetUp: the UIForm rows are the shipped table's (data/tables/UIForm.txt), without
    // the two test dialogs.
    bool shippedFormRows = false;

    // UIForm rows as the game's table has them (groups, one instance each), plus the two
    // back-key test dialogs in "Dialog-0".
    void AddFormRows() {
        auto* table = tables->CreateDataTable<DRUIForm>(nullptr);
        if (shippedFormRows) {
            const std::string rows = TableTest::ReadFile(TableTest::SourceDir() / "data/tables/UIForm.txt");
            ASSERT_FALSE(rows.empty());
            std::string error;
            // The parser hands over one row at a time, and the table's own refusal of a row is
            // passed back as the parse error.
            ASSERT_TRUE(TableCodec::ParseTextTable<DRUIForm>(
                rows, [&](DRUIForm&& row, std::string& e) { return table->AddDataRow(std::move(row), e); }, error))
                << error;
            return;
        }
        struct Row {
            int32_t id;
            const char* group;
            bool mutex;
        };
        // Ids 10403, 10501 and 10504 have an asset path but no row in this list. Only 10016 and
        // 10106 are marked mutex.
        for (const Row& r : {Row{10000, "Default", false}, Row{10001, "Dialog", false}, Row{10003, "Loading", false},
                             Row{10005, "Default", false}, Row{10008, "Default", false}, Row{10011, "Fullscreen", false},
                             Row{10014, "Guide", false}, Row{10015, "Loading", false}, Row{10016, "Dialog", true}, Row{10106, "Dialog", true},
                             Row{kBackBlockedDialog, "Dialog-0", false}, Row{kBackClosableDialog, "Dialog-0", false},
                             Row{10101, "Default", false}, Row{10301, "Fullscreen", false},
                             Row{10306, "Default", false}, Row{10401, "Default", false}, Row{10402, "Fullscreen", false},
                             Row{10404, "Fullscreen", false}, Row{10601, "Fullscreen", false},
                             Row{10996, "BottomTab", false}, Row{10997, "Loading", false},
                             Row{11000, "Dialog", false}}) {
            DRUIForm row;
            row.Id = r.id;
            row.UIGroupName = r.group;
            row.Mutex = r.mutex;
            std::string error;
            // A failed ASSERT leaves only this function; SetUp itself carries on.
            ASSERT_TRUE(table->AddDataRow(std::move(row), error)) << error;
        }
    }

    // The number between '#' and the extension is what FormIdOf reads back for the log, so a new
    // path must keep that pattern.
    static std::string FormPath(int32_t id) {
        switch (id) {
            case 10003: return LaunchPage::AssetPath;
            case 10011: return "Assets/GameAsset/Prefabs/UI/Common/VideoPlayerUI#10011.prefab";
            case 10015: return "Assets/GameAsset/Prefabs/UI/Common/LoadingUI#10015.prefab";
            case 11000: return "Assets/GameAsset/Prefabs/UI/Common/AndroidExitUI#11000.prefab";
            case 10996: return "Assets/GameAsset/Prefabs/UI/Home/BottomFunctionTabUI#10996.prefab";
            default: return "Assets/GameAsset/Prefabs/UI/Test/Form#" + std::to_string(id) + ".prefab";
        }
    }
    static int32_t FormIdOf(const std::string& assetPath) {
        // For "Form#10301.prefab" the text between the last '#' and the last '.' is "10301". A
        // path without '#' gives 0, and text there that does not start with a number makes
        // std::stoi throw.
        const auto hash = assetPath.rfind('#');
        const auto dot = assetPath.rfind('.');
        return hash == std::string::npos ? 0 : std::stoi(assetPath.substr(hash + 1, dot - hash - 1));
    }

    void AddFormPaths() {
        // Ids from 83000 up take their path from PathOf, the others from FormPath.
        std::string xml = "<Root>";
        for (int32_t id : {10000, 10001, 10003, 10005, 10008, 10011, 10014, 10015, 10016, 10106, 10403, kBackBlockedDialog,
                           kBackClosableDialog, 10101, 10301, 10306, 10401, 10402, 10404, 10501, 10504, 10601, 10996, 10997, 11000,
                           83010, 83001, 83002})
            xml += "<Resource AssetID=\"" + std::to_string(id) + "\" AssetPath=\"" +
                   (id >= 83000 ? PathOf(id) : FormPath(id)) + "\" />";
        xml += "</Root>";
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(xml));
    }

    // Stand-in dialogs of group "Dialog-0" for the back key; one of them refuses it.
    class BackKeyDialog : public UGuiForm {};
    void RegisterBackKeyDialogs() {
        // Both dialogs share one class; only the setup callback of the second makes them differ.
        FormTemplates::Register<BackKeyDialog>(kBackClosableDialog, FormPath(kBackClosableDialog));
        FormTemplates::Register<BackKeyDialog>(kBackBlockedDialog, FormPath(kBackBlockedDialog),
                                               [](Platform::GameObject&, BackKeyDialog& f) { f.m_isAndroidClose = true; });
    }

    // ---- driving ----
    void Open(int32_t formId, std::any userData = {}) {
        // Opening finishes in a later frame, so up to 10 steps are allowed. A timeout fails the
        // test but returns only from this helper, and the caller's next lines still run.
        UIComponentExtend::OpenUIForm(*ui, formId, std::move(userData));
        ASSERT_TRUE(StepUntil([&] { return IsOpen(formId); }, 10)) << "form " << formId << " never opened";
    }
    bool IsOpen(int32_t formId) const { return UIComponentExtend::GetUIForm(*ui, formId) != nullptr; }
    // Null while the form is not open, so check before using the result.
    UGuiForm* Form(int32_t formId) const { return UIComponentExtend::GetUIForm(*ui, formId); }

    // Switches and steps until the switch is over; false when it did not end within `frames`.
    template <class T>
    bool SwitchTo(std::function<void()> callback = {}, ChangeGameStateDataPtr data = {}, int frames = 30) {
        // True means only that no switch is running any more, not that T became the current state;
        // check the state or the log for that.
        GameStateManager::ChangeGameState<T>(std::move(callback), std::move(data));
        return StepUntil([] { return !GameStateManager::IsSwitching(); }, frames);
    }

    // Declared before its users, so that even without TearDown the members below, destroyed in
    // reverse order, go first.
    std::unique_ptr<Platform::ResourceComponent> resource;
    // Not owned; valid from SetUp until the resource component is reset. Tests use it to fail a
    // scene or to look up its root.
    SceneServingResourceManager* resources = nullptr;
    std::unique_ptr<Platform::UIComponent> ui;
    std::unique_ptr<Platform::SceneComponent> scenes;
    std::unique_ptr<UiDriver> driver;
    EventLog events;
};

}  // namespace QXGame::Testing
