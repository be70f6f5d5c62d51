#include "progression/guide/GuideManager.h"

#include <fmt/format.h>

#include "business/map/BusinessMap.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/data/DataTableAccess.h"
#include "core/states/GameStateServices.h"
#include "core/tools/DebugTool.h"
#include "core/tools/EventSystemTool.h"
#include "core/tools/LogKey.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/guide/GuideUI.h"
#include "tables/DataRows.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"
#include "ui/UiDriver.h"

namespace QXGame {

namespace {

GuideUI* OpenGuideForm() {
    // Before the asset-id table is read no guide form can be open (it opens through the table),
    // and asking would log that the table is missing: the driver asks from the first frame on.
    if (!GameEntry::UI || ResourceIdentificationTool::Instance().Count() == 0) return nullptr;
    return dynamic_cast<GuideUI*>(UIComponentExtend::GetUIForm(*GameEntry::UI, GuideManager::GuideFormId));
}

bool FormReady(int32_t formType) {
    if (!GameEntry::UI) return false;
    UGuiForm* form = UIComponentExtend::GetUIForm(*GameEntry::UI, formType);
    return form && form->UIAnimationFinish();
}

std::string PathUnder(const Platform::GameObject& root, const Platform::GameObject& node) {
    std::string path;
    for (const Platform::GameObject* at = &node; at && at != &root; at = at->Parent())
        path = path.empty() ? at->Name() : at->Name() + "/" + path;
    return path;
}

}  // namespace

void GuideManager::ExecuteGuide(int32_t guideKey, std::function<void()> finishGuideEvent) {
    DebugTool::Log(LogKey::GuideManagerTag, [guideKey] { return "ID:" + std::to_string(guideKey); });
    if (guideKey <= 0 || guideKey == _currentGuideId) return;
    if (finishGuideEvent && !_finishGuideEvent) _finishGuideEvent = std::move(finishGuideEvent);
    _currentGuideId = guideKey;
    const DRGuide* row = GameTableRow<DRGuide>(guideKey);
    if (!row) {
        FailGuide(fmt::format("ExecuteGuide fail ,DRGuide is null id={0}", guideKey));
        return;
    }
    // A step still waiting for its form gives way to this one.
    if (Platform::Host* host = Platform::Host::Current(); host && _waitRoutine) host->Scheduler().Stop(_waitRoutine);
    if (_waitHoldsInput) {
        _waitHoldsInput = false;
        EventSystemTool::EnableEventSystem();
    }
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    const int32_t id = guideKey;
    _waitRoutine = host->Scheduler().Start(WaitGuideFormOpen(row->WaitUIOpenType, [id] {
        // The chain may have moved on or ended while the step waited.
        if (_currentGuideId == id) OpenGuideUI(id);
    }));
}

Platform::Routine GuideManager::WaitGuideFormOpen(int32_t formType, std::function<void()> callBack) {
    if (formType < 0 || FormReady(formType)) {
        if (callBack) callBack();
        co_return;
    }
    EventSystemTool::DisableEventSystem();
    _waitHoldsInput = true;
    for (int32_t counter = 0;; ++counter) {
        if (FormReady(formType) || counter >= WaitFormSteps) {
            _waitHoldsInput = false;
            EventSystemTool::EnableEventSystem();
            if (callBack) callBack();
            co_return;
        }
        co_yield Platform::Wait::FixedStep();
    }
}

void GuideManager::OpenGuideUI(int32_t guideID) {
    CheckToStopGuide();
    if (!GameEntry::UI) {
        FailGuide(fmt::format("the guide form cannot open without a UI, guide Step={0}", guideID));
        return;
    }
    UGUIParamsPtr bag = UGUIParams::Create(
        [] {
            if (!_openHoldsInput) return;
            _openHoldsInput = false;
            EventSystemTool::EnableEventSystem();
        },
        UGUIParams::Callback{});
    bag->AddValue(GuideIdParam, guideID);
    // Unqueued: the guide form must never wait behind a queued dialog while input is off.
    EventSystemTool::DisableEventSystem();
    _openHoldsInput = true;
    if (!UIComponentExtend::OpenUI(*GameEntry::UI, GuideFormId, std::any(bag), false)) {
        FailGuide(fmt::format("the guide form did not open, guide Step={0}", guideID));
        return;
    }
    // A load that fails later leaves the layer without the form: the chain ends then.
    if (Platform::Host* host = Platform::Host::Current()) {
        if (_openWatch) host->Scheduler().Stop(_openWatch);
        _openWatch = host->Scheduler().Start([guideID]() -> Platform::Routine {
            for (;;) {
                Platform::UIComponent* ui = GameEntry::UI;
                if (!ui || OpenGuideForm()) co_return;
                if (!UIComponentExtend::Layer(*ui).IsExist(GuideFormId)) {
                    if (_currentGuideId == guideID)
                        FailGuide(fmt::format("the guide form did not open, guide Step={0}", guideID));
                    co_return;
                }
                co_yield Platform::Wait::NextFrame();
            }
        });
    }
}

void GuideManager::CheckToStopGuide() {
    if (GuideUI* form = OpenGuideForm()) form->Close(true);
}

void GuideManager::FinishGuide() {
    const DRGuide* row = GameTableRow<DRGuide>(_currentGuideId);
    _currentGuideId = -1;
    if (row && row->NextId > 0) {
        ExecuteGuide(row->NextId);
        return;
    }
    auto callback = std::move(_finishGuideEvent);
    _finishGuideEvent = nullptr;
    if (callback) callback();
}

void GuideManager::FailGuide(const std::string& error, bool isError) {
    if (isError) Platform::EngineLog::Error(error);
    else Platform::EngineLog::Warning(error);
    _currentGuideId = -1;
    _finishGuideEvent = nullptr;
    if (Platform::Host* host = Platform::Host::Current()) {
        if (_waitRoutine) host->Scheduler().Stop(_waitRoutine);
        if (_openWatch) host->Scheduler().Stop(_openWatch);
    }
    _waitRoutine = {};
    _openWatch = {};
    // Input goes back on only where a step of this chain switched it off.
    const bool heldInput = _waitHoldsInput || _openHoldsInput;
    _waitHoldsInput = false;
    _openHoldsInput = false;
    CheckToStopGuide();
    if (heldInput) EventSystemTool::EnableEventSystem();
}

std::optional<GuidePointing> GuideManager::Pointing() {
    GuideUI* form = OpenGuideForm();
    if (!form || !form->fingerCell || !form->fingerCell->Ready()) return std::nullopt;
    GuideFingerCell& cell = *form->fingerCell;
    Platform::GameObject* target = cell.MainTarget();
    if (!target) return std::nullopt;
    GuidePointing p;
    p.formId = cell.RootFormId();
    Platform::GameObject* root = target;
    if (p.formId != 0 && GameEntry::UI)
        if (UGuiForm* f = UIComponentExtend::GetUIForm(*GameEntry::UI, p.formId)) root = f->gameObject();
    if (root == target)
        while (root->Parent()) root = root->Parent();
    p.targetPath = PathUnder(*root, *target);
    if (Platform::Button* button = cell.TargetButton()) {
        p.buttonPath = PathUnder(*root, *button->gameObject());
        if (auto* text = button->gameObject()->GetComponentInChildren<Platform::Text>()) p.buttonText = text->VisibleText();
    }
    return p;
}

Platform::GameObject* GuideManager::TapAreaOver(const Platform::GameObject* node) {
    // Asked for every widget the presenter walks, from the launch page on: with no guide running
    // there is no finger (and the form table may not be loaded yet).
    if (!node || _currentGuideId < 0) return nullptr;
    GuideUI* form = OpenGuideForm();
    if (!node || !form || !form->fingerCell || !form->fingerCell->Ready()) return nullptr;
    Platform::GameObject* target = form->fingerCell->MainTarget();
    Platform::Button* area = form->fingerCell->GuideButton_Button.Get();
    if (!target || !area || !node->IsChildOf(target)) return nullptr;
    return area->gameObject();
}

void GuideManager::InstallHooks() {
    // A start hook installed before the forms are registered (a test's recorder) is kept.
    if (!GameStateServices::ExecuteGuide) GameStateServices::ExecuteGuide = [](int32_t key) { ExecuteGuide(key); };
    // Features below the guides (the card draw, the scene choice) read the running guide here.
    if (!GameStateServices::CurrentGuideId) GameStateServices::CurrentGuideId = [] { return CurrentGuideId(); };
    UiDriver::TapLandsOn = [](const Platform::GameObject* node) { return TapAreaOver(node); };
    // The company marker's hint for the first main mission (recorders a test installed are kept).
    if (!CompanyInfo::RegisterClickCompanyFinger)
        CompanyInfo::RegisterClickCompanyFinger = [](Platform::GameObject& target) {
            RegisterWeaklyGuide(WeaklyGuideKey::ClickCompany, target, Platform::Vec2{0.5f, 0.5f}, nullptr);
        };
    if (!CompanyInfo::DespawnClickCompanyFinger)
        CompanyInfo::DespawnClickCompanyFinger = [] { DespawnWeeklyFingerGuide(WeaklyGuideKey::ClickCompany); };
}

void GuideManager::Reset() {
    // This run's waits are stopped and its fingers given back first; then it is forgotten.
    for (auto& [key, wait] : _weakWaits) *wait.alive = false;
    if (Platform::Host* host = Platform::Host::Current()) {
        if (_waitRoutine) host->Scheduler().Stop(_waitRoutine);
        if (_openWatch) host->Scheduler().Stop(_openWatch);
        for (auto& [key, wait] : _weakWaits) host->Scheduler().Stop(wait.routine);
    }
    _weakWaits.clear();
    std::vector<WeaklyGuideKey> keys;
    for (const auto& [key, entry] : _fingerGuidemap) keys.push_back(key);
    for (WeaklyGuideKey key : keys) DespawnWeeklyFingerGuide(key);
    ResetRunState();
}

void GuideManager::ResetRunState() {
    _waitRoutine = {};
    _openWatch = {};
    _waitHoldsInput = false;
    _openHoldsInput = false;
    _currentGuideId = -1;
    _finishGuideEvent = nullptr;
    for (auto& [key, wait] : _weakWaits) *wait.alive = false;
    _weakWaits.clear();
    _fingerGuidemap.clear();
}

}  // namespace QXGame
