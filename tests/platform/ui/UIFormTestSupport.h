/*
 * Lets a test open forms whose every step can be read back as text, with no asset files. A form
 * template is a builder kept in the process-wide prefab registry under a path. When it runs on a
 * root object it attaches a RecordingForm that points at the fixture's event log, so the hooks of
 * several forms end up in one sequence whose order can be compared. SetUp builds the resource
 * component before the UI component that is handed a pointer to it, and TearDown goes the other
 * way before it clears the registry.
 */
#pragma once
// What the UI tests share: a Host with a template-only resource manager and a UI component with
// two groups, form templates registered for one test and removed after it, and a form logic that
// writes every hook it gets into an event log.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIForm.h"
#include "support/HostFixture.h"

namespace QXGame::Platform::UITest {

// Writes "<name>:<hook>" for every hook; OnDepthChanged as "<name>:Depth(<group>,<place>)".
class RecordingForm : public UIFormLogic {
public:
    // Keeps only the address of the log, so the log has to outlive the form; the fixture's
    // `events` member does.
    RecordingForm(Testing::EventLog& log, std::string name) : _log(&log), _name(std::move(name)) {}
    int inits = 0;
    int opens = 0;
    int updates = 0;
    std::any lastOpenData;
    std::function<void()> onOpen;  // runs after the base open

protected:
    void OnInit(const std::any& userData) override {
        // As in the other hooks, the base runs first, so the entry is written once the base has
        // done its part.
        UIFormLogic::OnInit(userData);
        ++inits;
        Add("Init");
    }
    void OnRecycle() override {
        UIFormLogic::OnRecycle();
        Add("Recycle");
    }
    void OnOpen(const std::any& userData) override {
        UIFormLogic::OnOpen(userData);
        ++opens;
        lastOpenData = userData;
        Add("Open");
        // Calls a copy, so the handler may replace or clear `onOpen` while it is running.
        if (auto f = onOpen) f();
    }
    void OnClose(bool isShutdown, const std::any& userData) override {
        UIFormLogic::OnClose(isShutdown, userData);
        Add(isShutdown ? "Close(shutdown)" : "Close");
    }
    void OnPause() override {
        UIFormLogic::OnPause();
        Add("Pause");
    }
    void OnResume() override {
        UIFormLogic::OnResume();
        Add("Resume");
    }
    void OnCover() override {
        UIFormLogic::OnCover();
        Add("Cover");
    }
    void OnReveal() override {
        UIFormLogic::OnReveal();
        Add("Reveal");
    }
    void OnRefocus(const std::any& userData) override {
        UIFormLogic::OnRefocus(userData);
        Add("Refocus");
    }
    void OnUpdate(float e, float r) override {
        UIFormLogic::OnUpdate(e, r);
        // Counted rather than logged: an entry for each frame would drown the sequences that tests
        // compare.
        ++updates;
    }
    void OnDepthChanged(int32_t groupDepth, int32_t place) override {
        UIFormLogic::OnDepthChanged(groupDepth, place);
        // For a form "A" at group depth 2 and place 1 this writes "A:Depth(2,1)".
        Add("Depth(" + std::to_string(groupDepth) + "," + std::to_string(place) + ")");
    }

private:
    void Add(const std::string& hook) { _log->Add(_name + ":" + hook); }
    Testing::EventLog* _log;
    std::string _name;
};

class UIFixture : public Testing::HostFixture {
protected:
    static constexpr const char* kDefault = "Default";
    static constexpr const char* kDialog = "Dialog";

    void SetUp() override {
        HostFixture::SetUp();
        resource = std::make_unique<ResourceComponent>();
        auto manager = std::make_unique<PrefabResourceManager>(GetHost());
        // Taken before the move, which leaves `manager` null.
        templates = manager.get();
        resource->SetResourceManager(std::move(manager));
        ui = std::make_unique<UIComponent>(GetHost(), resource.get());
        ui->AddUIGroup(kDefault, 0);
        ui->AddUIGroup(kDialog, 2);
    }
    void TearDown() override {
        // The UI component goes first because it was given a raw pointer to the resource
        // component; the base is torn down last because both were built on its Host.
        ui.reset();
        resource.reset();
        for (const auto& path : _registered) PrefabRegistry::Unregister(path);
        HostFixture::TearDown();
    }

    // A form template at "Assets/Test/UI/<name>.prefab" whose root logs as `name`.
    std::string RegisterForm(const std::string& name, std::function<void(GameObject&)> extra = {}) {
        std::string path = "Assets/Test/UI/" + name + ".prefab";
        Testing::EventLog* log = &events;
        // The builder can run long after this call returns, so it holds its own copies of the name
        // and of `extra`.
        PrefabRegistry::Register(path, [log, name, extra](GameObject& root) {
            root.AddComponent<RecordingForm>(*log, name);
            // Runs after the logic is attached, so `extra` can find the RecordingForm on the root
            // and set its `onOpen`.
            if (extra) extra(root);
        });
        _registered.push_back(path);
        return path;
    }
    // A template registered for the test (any builder).
    void RegisterTemplate(const std::string& path, PrefabBuilder builder) {
        PrefabRegistry::Register(path, std::move(builder));
        _registered.push_back(path);
    }

    // Null when no form has that serial, so a test can also use it to see that a form is gone.
    RecordingForm* Logic(int32_t serial) const {
        UIForm* form = ui->GetUIForm(serial);
        return form ? form->LogicAs<RecordingForm>() : nullptr;
    }

    Testing::EventLog events;
    std::unique_ptr<ResourceComponent> resource;
    PrefabResourceManager* templates = nullptr;
    std::unique_ptr<UIComponent> ui;

private:
    std::vector<std::string> _registered;
};

}  // namespace QXGame::Platform::UITest
