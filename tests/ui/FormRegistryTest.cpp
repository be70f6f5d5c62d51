// Every registered form template opens and closes headless on the shipped form rows and asset
// ids, so a form that cannot open is caught when it is added.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ui/FormTestFixture.h"
#include "tables/TableCodec.h"
#include "ui/FormCatalog.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "platform/resources/PrefabRegistry.h"
#include "anchors_live/draw/DrawCardProxy.h"
#include "ui/UGUIParams.h"

namespace QXGame {
namespace {

// The environment variable wins. Otherwise three steps up from tests/ui/FormRegistryTest.cpp lead
// over tests/ui and tests to the source root.
std::filesystem::path SourceDir() {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// A file that cannot be opened gives an empty string and no error, so SetUp checks that the rows
// are not empty.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the form layer on the shipped tables and the game's own templates in place of the fixture's
// probe forms.
class FormRegistryTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        AllowUncaughtExceptions();  // reported per form below, with the form's name
        const std::string rows = ReadFile(SourceDir() / "data/tables/UIForm.txt");
        ASSERT_FALSE(rows.empty());
        std::string error;
        ASSERT_TRUE(TableCodec::ParseTextTable<DRUIForm>(
            rows, [&](DRUIForm&& row, std::string& e) { return uiForms->AddDataRow(std::move(row), e); }, error))
            << error;
        const std::string ids = ReadFile(SourceDir() / "data/config/ResourcesIdentification.xml");
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(ids));
        // The real templates go in first, so that the placeholders fill only the ids still without
        // one.
        RegisterGameFormTemplates();
        RegisterGamePoolTemplates();
        FormTemplates::RegisterMissingPlaceholders();
    }
    void TearDown() override {
        // The template registries outlive the fixture, so the placeholders and pool templates are
        // taken out again for the tests that follow.
        for (const FormTemplates::Entry& e : FormTemplates::All())
            if (e.placeholder) FormTemplates::Unregister(e.formId);
        for (const PoolTemplate& t : GamePoolTemplates()) Platform::PrefabRegistry::Unregister(t.assetPath);
        FormFixture::TearDown();
    }
};

// What the opener hands the forms that close themselves without it (an empty card list for the
// card-draw forms); nothing for the rest.
std::any OpeningData(int32_t formId) {
    switch (static_cast<UIFormType>(formId)) {
        case UIFormType::DrawCardProcessUI:
        case UIFormType::DrawCardSettlementUI: {
            UGUIParamsPtr bag = UGUIParams::Create();
            bag->AddValue(DrawCardProxy::DrawCardListKey, std::make_shared<std::vector<AnchorDrawCardData>>());
            return bag;
        }
        default:
            return {};
    }
}

// The broadcast forms after the platform choice need the broadcast record they are handed.
bool ClosesWithoutItsRecord(int32_t formId) {
    // The answer decides what the test demands: these forms must be gone after five frames, the
    // others must still be open after half a second.
    return formId == static_cast<int32_t>(UIFormType::LiveUI) ||
           formId == static_cast<int32_t>(UIFormType::LiveChooseSceneUI) ||
           formId == static_cast<int32_t>(UIFormType::LiveChooseAnchorUI) ||
           formId == static_cast<int32_t>(UIFormType::LiveSettlement);
}

bool HasBase(UGuiForm* form, UIFormBase base) {
    switch (base) {
        case UIFormBase::ScaleDialog: return dynamic_cast<ScaleDialog*>(form) != nullptr;
        case UIFormBase::PopUpDialog: return dynamic_cast<PopUpDialog*>(form) != nullptr;
        // A plain form is one that is neither dialog. A null form would pass here, because both
        // casts then give null, so the caller checks first that the form is open.
        case UIFormBase::UGuiForm: return dynamic_cast<ScaleDialog*>(form) == nullptr && dynamic_cast<PopUpDialog*>(form) == nullptr;
        case UIFormBase::None: return false;
    }
    return false;
}

// Opens one form at a time and expects empty layer lists after each, so a failure stays with the
// form in the trace. A failed EXPECT lets the loop go on; a failed ASSERT ends the whole test at
// that form.
TEST_F(FormRegistryTest, EveryRegisteredFormOpensAndCloses) {
    const std::vector<FormTemplates::Entry> entries = FormTemplates::All();
    int realForms = 0;
    for (const FormTemplates::Entry& e : entries) {
        SCOPED_TRACE(e.className + " (" + std::to_string(e.formId) + ")");
        if (!e.placeholder) ++realForms;
        EXPECT_EQ(e.assetPath, ResourceIdentificationTool::Instance().GetAssetPathById(e.formId))
            << "the template is registered under another path than the asset-id table gives";
        ASSERT_NE(GameTableRow<DRUIForm>(e.formId), nullptr) << "no UIForm row";

        // A new capture for each form keeps one form's errors out of the next one's checks.
        Platform::ScopedLogCapture capture;
        UIComponentExtend::OpenUIForm(*ui, e.formId, OpeningData(e.formId));
        if (ClosesWithoutItsRecord(e.formId)) {
            // Opened bare, as here, these forms have nothing to show and close as they open.
            StepFrames(5);
            EXPECT_EQ(Form(e.formId), nullptr) << "stayed open without its record";
        } else {
            ASSERT_TRUE(StepUntil([&] { return Form(e.formId) != nullptr; }, 5)) << "did not open";
            UGuiForm* form = Form(e.formId);
            EXPECT_TRUE(HasBase(form, UIFormBaseOf(e.formId))) << "derives from another base than the form table says";
            StepSeconds(0.5);
            ASSERT_NE(Form(e.formId), nullptr) << "closed itself";

            UIComponentExtend::CloseUIForm(*ui, e.formId);
            StepFrames(2);
            EXPECT_EQ(Form(e.formId), nullptr) << "did not close";
        }
        // SetUp lets uncaught exceptions through, so a throwing hook is caught here by its log
        // line with this prefix. Other logged errors do not fail the form.
        EXPECT_FALSE(capture.Contains(Platform::LogLevel::Error, std::string(Platform::kUncaughtExceptionPrefix)))
            << "a hook threw";
        // A leftover entry of a mutex form would hold back later ones, so both lists must be empty
        // before the next form.
        EXPECT_TRUE(Layer().ShowedUIInfo.empty());
        EXPECT_TRUE(Layer().CacheUIInfo.empty());
    }
    // Every form id with a form class has a template, real or stand-in.
    for (UIFormType t : AllUIFormTypes()) {
        const int32_t id = static_cast<int32_t>(t);
        if (UIFormBaseOf(id) != UIFormBase::None) {
            EXPECT_NE(FormTemplates::Find(id), nullptr) << id;
        }
    }
    // With placeholders alone the loop could pass as well; this asks for at least one real
    // template.
    EXPECT_GT(realForms, 0);
}

TEST_F(FormRegistryTest, EveryPooledTemplateSpawnsAndGoesBack) {
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    ASSERT_NE(pools, nullptr);
    pools->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
    ASSERT_FALSE(GamePoolTemplates().empty());
    for (const PoolTemplate& t : GamePoolTemplates()) {
        SCOPED_TRACE(std::string(t.assetPath) + " (" + std::to_string(t.assetId) + ")");
        EXPECT_EQ(t.assetPath, ResourceIdentificationTool::Instance().GetAssetPathById(t.assetId))
            << "the template is registered under another path than the asset-id table gives";
        Platform::ScopedLogCapture capture;
        BaseUnitObject* spawned = nullptr;
        auto handle = pools->SpawnAsync<BaseUnitObject>(t.assetId, [&](BaseUnitObject* o) { spawned = o; });
        // No frame runs between the request and this check, so the callback must have come before
        // SpawnAsync returned.
        ASSERT_NE(spawned, nullptr) << "did not spawn";
        EXPECT_TRUE(spawned->gameObject()->ActiveInHierarchy());
        // The object stays active for half a second so that errors from its first updates reach
        // the capture.
        StepSeconds(0.5);
        pools->DeSpawnAsync(*handle);
        StepFrames(1);
        ASSERT_NE(pools->FindPool(t.assetId), nullptr);
        EXPECT_EQ(pools->FindPool(t.assetId)->UsedCount(), 0) << "did not go back";
        // Stricter than the form test: an error of whatever kind fails the template, not only an
        // uncaught exception.
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0) << "an error was logged";
    }
}

}  // namespace
}  // namespace QXGame
