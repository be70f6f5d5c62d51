/*
 * Sets up a headless form layer and gives tests a short way to define forms and watch them.
 * AddForm ties a form's table row, its asset path and its template together through one id; Open
 * then goes through UIComponentExtend, and the load finishes on a later frame. The probe forms
 * write their opening and closing into the log, while Queued and Shown read the layer's own lists.
 * SetUp points static state at objects the fixture owns, so derived fixtures call the base SetUp
 * first and the base TearDown last.
 */
#pragma once
// A Host with the UI framework the form layer runs on: a resource component serving registered
// templates, a UI component with the game's groups, a table store holding the UIForm rows a test
// adds, and the asset-id table of those forms. Test forms record their hooks in `log`.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/DataTableAccess.h"
#include "platform/framework/GameEntry.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/ui/Image.h"
#include "platform/ui/UICanvas.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "support/HostFixture.h"
#include "tables/DataRows.h"
#include "ui/FormTemplates.h"
#include "ui/PopUpDialog.h"
#include "ui/ScaleDialog.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"

namespace QXGame::Testing {

// A form that writes "<id>:open", "<id>:close" into the fixture's log and closes on "Close".
template <class Base>
class ProbeForm : public Base {
public:
    // A static member of a template exists once for each Base, so the fixture sets and clears it
    // for all three. While it is null the hooks write nothing.
    static inline EventLog* sink = nullptr;
    // The key matches the one BuildBody binds the button under.
    ProbeForm() {
        this->RegisterClick("Close", [this] { this->Close(); });
    }

protected:
    // The base runs first, so the entry appears only when its OnOpen has returned without
    // throwing.
    void OnOpen(const std::any& userData) override {
        Base::OnOpen(userData);
        if (sink) sink->Add(std::to_string(static_cast<int32_t>(this->UIType())) + ":open");
    }
    void OnClose(bool isShutdown, const std::any& userData) override {
        Base::OnClose(isShutdown, userData);
        if (sink) sink->Add(std::to_string(static_cast<int32_t>(this->UIType())) + ":close");
    }
};

// The constructor takes its arguments in the order id, group, mutex, so {10016, "Dialog", true} is
// a mutex form.
struct TestForm {
    TestForm(int32_t formId, std::string groupName = "Dialog", bool isMutex = false, bool allowMulti = false,
             UIFormBase formBase = UIFormBase::UGuiForm)
        : id(formId), group(std::move(groupName)), mutex(isMutex), multi(allowMulti), base(formBase) {}
    int32_t id = 0;
    std::string group;
    bool mutex = false;
    bool multi = false;
    UIFormBase base = UIFormBase::UGuiForm;
    // The template is registered (false: its loads fail).
    bool registered = true;
    int32_t canvasOrder = 0;
    // The asset path in the asset-id table; empty: PathOf(id).
    std::string path;
};

class FormFixture : public HostFixture {
protected:
    // The game's groups, bottom to top.
    static constexpr const char* kGroups[] = {"Default", "Fullscreen", "BottomTab", "Dialog",
                                              "Dialog-0", "Guide",      "Toast",     "Loading"};

    void SetUp() override {
        HostFixture::SetUp();
        resource = std::make_unique<Platform::ResourceComponent>();
        resource->SetResourceManager(std::make_unique<Platform::PrefabResourceManager>(GetHost()));
        ui = std::make_unique<Platform::UIComponent>(GetHost(), resource.get());
        // The index fixes the order: Default gets 0, Dialog 3 and Loading 7.
        for (int i = 0; i < static_cast<int>(std::size(kGroups)); ++i) ui->AddUIGroup(kGroups[i], i);
        tables = std::make_unique<Platform::DataTableStore>(assets);
        uiForms = tables->CreateDataTable<DRUIForm>(nullptr);
        GameEntry::DataTable = tables.get();
        GameEntry::UI = ui.get();
        GameEntry::Resource = resource.get();
        ProbeForm<UGuiForm>::sink = &log;
        ProbeForm<ScaleDialog>::sink = &log;
        ProbeForm<PopUpDialog>::sink = &log;
        // The tool and the hook below are static, so what an earlier test left there is cleared.
        ResourceIdentificationTool::Dispose();
        UGuiForm::CheckBottomBar = nullptr;
    }

    void TearDown() override {
        // The UI goes first, while the tables, globals and sinks are still in place for whatever
        // forms do as they are destroyed.
        ui.reset();
        GameEntry::UI = nullptr;
        GameEntry::DataTable = nullptr;
        GameEntry::Resource = nullptr;
        for (int32_t id : _registered) FormTemplates::Unregister(id);
        ProbeForm<UGuiForm>::sink = nullptr;
        ProbeForm<ScaleDialog>::sink = nullptr;
        ProbeForm<PopUpDialog>::sink = nullptr;
        ResourceIdentificationTool::Dispose();
        UGuiForm::CheckBottomBar = nullptr;
        HostFixture::TearDown();
    }

    // The one key that joins the asset-id table, the template and OpenCount; for id 10001 it ends
    // in Form#10001.prefab.
    static std::string PathOf(int32_t id) { return "Assets/GameAsset/Test/Form#" + std::to_string(id) + ".prefab"; }

    // A UIForm row, an asset path and (unless told otherwise) a probe template for the form.
    void AddForm(const TestForm& form) {
        DRUIForm row;
        row.Id = form.id;
        row.UIGroupName = form.group;
        row.AllowMultiInstance = form.multi;
        row.Mutex = form.mutex;
        std::string error;
        ASSERT_TRUE(uiForms->AddDataRow(std::move(row), error)) << error;
        // Added for unregistered forms too: their path is found and the load itself fails, whereas
        // SetPathKnown(id, false) makes the path look-up fail.
        _paths.push_back(form.id);
        // The override reaches only the asset-id table; the template is still registered under
        // PathOf(id).
        if (!form.path.empty()) _pathOverrides[form.id] = form.path;
        WriteAssetIdTable();
        if (!form.registered) return;
        // Copied because the builder runs later, when form may be gone.
        const int32_t order = form.canvasOrder;
        switch (form.base) {
            case UIFormBase::ScaleDialog:
                FormTemplates::Register<ProbeForm<ScaleDialog>>(
                    form.id, PathOf(form.id), [order](Platform::GameObject& root, ProbeForm<ScaleDialog>& f) {
                        BuildBody(root, order, true);
                        f.panel = root.Find("panel");
                    });
                break;
            case UIFormBase::PopUpDialog:
                FormTemplates::Register<ProbeForm<PopUpDialog>>(
                    form.id, PathOf(form.id), [order](Platform::GameObject& root, ProbeForm<PopUpDialog>& f) {
                        auto& mask = Platform::UIBuild::Widget<Platform::Image>(root, "maskBg");
                        mask.SetColor(Platform::Color{0.0f, 0.0f, 0.0f, 0.5f});
                        BuildBody(root, order, true);
                        f.panel = root.Find("panel");
                        f.maskBg = root.Find("maskBg");
                    });
                break;
            default:
                FormTemplates::Register<ProbeForm<UGuiForm>>(
                    form.id, PathOf(form.id),
                    [order](Platform::GameObject& root, ProbeForm<UGuiForm>&) { BuildBody(root, order, false); });
                break;
        }
        _registered.push_back(form.id);
    }

    // A form with a class and template of the test's own.
    template <class T>
    void AddCustomForm(TestForm form, std::function<void(Platform::GameObject&, T&)> fill) {
        // Makes AddForm stop after the row and path, so that no probe template takes the id before
        // T is registered. The id is then recorded here, for TearDown.
        form.registered = false;
        AddForm(form);
        FormTemplates::Register<T>(form.id, PathOf(form.id), std::move(fill));
        _registered.push_back(form.id);
    }

    // The form's nodes: a canvas with the given order, a body ("panel" for dialogs) with a title
    // and a close button bound as "Close".
    static void BuildBody(Platform::GameObject& root, int32_t canvasOrder, bool dialog) {
        using namespace Platform;
        root.AddComponent<Canvas>()->sortingOrder = canvasOrder;
        // Dialogs get panel/Title and panel/Close, plain forms Title and Close directly under the
        // root.
        const std::string body = dialog ? "panel/" : "";
        UIBuild::Widget<Text>(root, body + "Title", "title");
        auto& close = UIBuild::Widget<Button>(root, body + "Close");
        UIBuild::Widget<Image>(root, body + "Close");
        UIBuild::Bind(root, "Close", close);
    }

    // Takes the form's asset path out of the asset-id table, or puts it back.
    void SetPathKnown(int32_t id, bool known) {
        // Removing first keeps the id from being listed twice. An override stays in
        // _pathOverrides, so the same path comes back.
        std::erase(_paths, id);
        if (known) _paths.push_back(id);
        WriteAssetIdTable();
    }
    // Rebuilds the whole table and disposes of the old one, since an id left out of the list must
    // vanish. Paths go into the XML unescaped, so they must not contain quotes or ampersands.
    void WriteAssetIdTable() {
        std::string xml = "<Resources>";
        for (int32_t id : _paths)
            xml += "<Resource AssetID=\"" + std::to_string(id) + "\" AssetPath=\"" +
                   (_pathOverrides.count(id) ? _pathOverrides[id] : PathOf(id)) + "\"/>";
        xml += "</Resources>";
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(xml));
    }

    void Open(int32_t id, std::any userData = {}) { UIComponentExtend::OpenUIForm(*ui, id, std::move(userData)); }
    UGuiForm* Form(int32_t id) { return UIComponentExtend::GetUIForm(*ui, id); }
    int OpenCount(int32_t id) { return static_cast<int>(ui->GetUIForms(PathOf(id)).size()); }
    UIFormLayerState& Layer() { return UIComponentExtend::Layer(*ui); }
    std::vector<int32_t> Queued() {
        std::vector<int32_t> ids;
        for (const SingleUIInfo& i : Layer().CacheUIInfo) ids.push_back(i.uiType);
        return ids;
    }
    // Includes forms whose load is still under way.
    std::vector<int32_t> Shown() {
        std::vector<int32_t> ids;
        for (const SingleUIInfo& i : Layer().ShowedUIInfo) ids.push_back(i.uiType);
        return ids;
    }

    // Members are destroyed in reverse order: the table store goes before the assets it was built
    // on, and ui before the resource component it points to.
    Platform::FileAssets assets;
    std::unique_ptr<Platform::ResourceComponent> resource;
    std::unique_ptr<Platform::UIComponent> ui;
    std::unique_ptr<Platform::DataTableStore> tables;
    Platform::DataTable<DRUIForm>* uiForms = nullptr;
    EventLog log;

private:
    std::vector<int32_t> _paths;
    std::map<int32_t, std::string> _pathOverrides;
    // Only ids with a template registered by the fixture, which TearDown removes.
    std::vector<int32_t> _registered;
};

}  // namespace QXGame::Testing
