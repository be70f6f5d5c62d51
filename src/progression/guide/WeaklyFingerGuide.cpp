// Weak finger hints (see GuideManager.h): soft fingers by key that point at the next button to
// tap and chain to the next key when the player taps it. They use the strong guides' pooled
// finger, never forced, so a held guiding key hides them.
#include <charconv>

#include <fmt/format.h>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/UnitData.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/CameraTool.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "core/tools/SceneTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "tables/DataRows.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::GameObject;

namespace {

std::optional<int32_t> FormIdOf(const DRWeeklyFingerGuide& row) {
    if (row.SceneName != "UI" || row.RootName.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = row.RootName.data() + row.RootName.size();
    auto [ptr, ec] = std::from_chars(row.RootName.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

UGuiForm* OpenForm(int32_t formId) {
    return GameEntry::UI ? UIComponentExtend::GetUIForm(*GameEntry::UI, formId) : nullptr;
}

std::string KeyText(WeaklyGuideKey key) {
    return std::string(WeaklyGuideKeyName(key)) + "_" + std::to_string(static_cast<int32_t>(key));
}

// The form a node lies in, or nullptr for a scene object.
UGuiForm* FormAround(GameObject* node) {
    for (GameObject* at = node; at; at = at->Parent())
        if (auto* form = at->GetComponent<UGuiForm>()) return form;
    return nullptr;
}

// Under `root` (excluded), or from the top of the node's scene when root is nullptr.
std::string PathFrom(const GameObject* root, const GameObject& node) {
    std::string path;
    for (const GameObject* at = &node; at && at != root; at = at->Parent())
        path = path.empty() ? at->Name() : at->Name() + "/" + path;
    return path;
}

// One opening of a form: the same pooled instance opened again is another opening.
struct FormOpening {
    Platform::ComponentRef<UGuiForm> form;
    int32_t serialId = 0;
    explicit FormOpening(UGuiForm* f)
        : form(f), serialId(f && f->GetUIForm() ? f->GetUIForm()->SerialId() : 0) {}
    bool Closed() const {
        const UGuiForm* f = form.Get();
        return !f || !f->Available() || !f->GetUIForm() || f->GetUIForm()->SerialId() != serialId;
    }
};

// The player closed the hint's form while it waited: the hint goes with it, which is no fault.
void FormClosedWhileWaiting(WeaklyGuideKey key, int32_t formId) {
    Platform::EngineLog::Info(
        fmt::format("weak hint {0}: form {1} closed while the hint waited; no finger", KeyText(key), formId));
}

// The error of a hint that cannot be shown, in the strong guides' words.
void NotFound(const std::string& what, WeaklyGuideKey key) {
    Platform::EngineLog::Error(fmt::format("Cant find targetTrans path = {0}  guide Step={1} ", what,
                                           static_cast<int32_t>(key)));
}

}  // namespace

void GuideManager::StartWeaklyFingerGuide(const std::vector<int32_t>& guideIDs, const std::string& text,
                                          WeakGuideAction customGuideAction) {
    if (guideIDs.empty() || guideIDs.front() == 0) return;  // 0: the row names no hint
    std::vector<WeaklyGuideKey> next;
    for (size_t i = 1; i < guideIDs.size(); ++i)
        if (guideIDs[i] != 0) next.push_back(static_cast<WeaklyGuideKey>(guideIDs[i]));
    StartWeaklyFingerGuide(static_cast<WeaklyGuideKey>(guideIDs.front()), text, std::move(next),
                           std::move(customGuideAction));
}

void GuideManager::StartWeaklyFingerGuide(WeaklyGuideKey key, const std::string& text,
                                          std::vector<WeaklyGuideKey> nextGuideList, WeakGuideAction customGuideAction) {
    StartWeakHint(key, text, std::move(nextGuideList), std::move(customGuideAction), false);
}

void GuideManager::StartWeakHint(WeaklyGuideKey key, const std::string& text, std::vector<WeaklyGuideKey> nextGuideList,
                                 WeakGuideAction customGuideAction, bool afterTap) {
    if (key == WeaklyGuideKey::None) return;
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    // A hint of this key still waiting gives way: the newer start is the one the player asked for.
    if (auto it = _weakWaits.find(key); it != _weakWaits.end()) {
        *it->second.alive = false;
        const Platform::RoutineHandle old = it->second.routine;
        _weakWaits.erase(it);
        host->Scheduler().Stop(old);
    }
    auto alive = std::make_shared<bool>(true);
    _weakWaits[key] = WeakWait{{}, alive};
    // The first step runs inside Start and may already have ended the hint.
    const Platform::RoutineHandle handle = host->Scheduler().Start(
        WeaklyFingerGuide(key, text, std::move(nextGuideList), std::move(customGuideAction), alive, afterTap));
    if (*alive) _weakWaits[key].routine = handle;
}

Platform::Routine GuideManager::WeaklyFingerGuide(WeaklyGuideKey key, std::string text,
                                                  std::vector<WeaklyGuideKey> nextGuideList,
                                                  WeakGuideAction customGuideAction, std::shared_ptr<bool> alive,
                                                  bool afterTap) {
    // However the routine ends (done, failed, stopped), its wait is over.
    struct WaitOver {
        WeaklyGuideKey key;
        std::shared_ptr<bool> alive;
        ~WaitOver() {
            if (!*alive) return;
            *alive = false;
            if (auto it = _weakWaits.find(key); it != _weakWaits.end() && it->second.alive == alive) _weakWaits.erase(it);
        }
    } over{key, alive};

    DebugTool::Log(LogKey::WeaklyFingerGuide, [&] {
        return fmt::format("开始显示弱引导,key = {0}_{1},text = {2}", WeaklyGuideKeyName(key),
                           static_cast<int32_t>(key), text);
    });
    const DRWeeklyFingerGuide* found = GameTableRow<DRWeeklyFingerGuide>(static_cast<int32_t>(key));
    if (!found) {
        // Not an error: a key may simply have no finger.
        Platform::EngineLog::Info("weak hint " + KeyText(key) + " has no WeeklyFingerGuide row; no finger");
        co_return;
    }
    const DRWeeklyFingerGuide row = *found;

    Platform::GameObjectRef root;
    const std::optional<int32_t> formId = FormIdOf(row);
    std::optional<FormOpening> opening;
    if (formId) {
        for (int32_t tests = 0; tests < WeakWaitFormFrames; ++tests) {
            UGuiForm* form = OpenForm(*formId);
            if (form && form->UIAnimationFinish()) break;
            if (form && !opening) opening.emplace(form);
            if (!form && opening) {
                // Closed before it had finished opening.
                FormClosedWhileWaiting(key, *formId);
                co_return;
            }
            co_yield Platform::Wait::NextFrame();
        }
        UGuiForm* form = OpenForm(*formId);
        if (!form && afterTap) {
            // The tapped button led elsewhere (a shortfall dialog in place of the building's
            // page, say): the player chose another way, and the chain ends without a finger.
            Platform::EngineLog::Info(fmt::format("weak hint {0}: form {1} did not open after the tap; the chain ends",
                                                  KeyText(key), *formId));
            co_return;
        }
        if (!form) {
            Platform::EngineLog::Error(
                fmt::format("Cant find form formtype = {0}  guide Step={1} ", *formId, static_cast<int32_t>(key)));
            co_return;
        }
        root = form->gameObject()->Ref();
        opening.emplace(form);
    } else {
        root = SceneTool::GetSceneTransformRoot(row.SceneName, row.RootName);
    }
    if (!root.IsAlive()) {
        NotFound(row.RootName, key);
        co_return;
    }

    const Platform::GameObjectRef target = root->Find(Platform::TextFormat::Format(row.HighLightTargetPath, text));
    if (!target.IsAlive()) {
        NotFound(row.HighLightTargetPath, key);
        co_return;
    }
    // A hidden target (a scene at its top level hides its unlock button) is waited for as long as
    // its form stays open, and points once it shows; a target destroyed meanwhile can never show.
    const auto formClosed = [&opening] { return opening && opening->Closed(); };
    auto shown = Platform::Wait::Until(
        [target, formClosed] { return formClosed() || !target.IsAlive() || target->ActiveInHierarchy(); });
    co_yield std::move(shown);
    // Checked first: a closed form's instance may be destroyed with the target in it.
    if (formClosed()) {
        FormClosedWhileWaiting(key, *formId);
        co_return;
    }
    if (!target.IsAlive()) {
        NotFound(row.HighLightTargetPath, key);
        co_return;
    }

    if (customGuideAction) customGuideAction(*target.Get());
    if (!target.IsAlive()) co_return;
    Platform::Camera* camera = CameraTool::GetTargetTransformCamera(target.Get());
    const bool self = row.ButtonPath == "-1" || row.ButtonPath == "-1.0";
    GameObject* buttonRoot = self ? target.Get() : target->Find(row.ButtonPath).Get();
    Platform::Button* button = buttonRoot ? buttonRoot->GetComponentInChildren<Platform::Button>() : nullptr;
    if (!button) {
        // A finger on something that cannot be tapped would never go away.
        NotFound(row.ButtonPath, key);
        co_return;
    }

    std::optional<Platform::Vec2> pivot;
    if (!(row.Pivot.x == -1.0f && row.Pivot.y == -1.0f)) pivot = row.Pivot;
    FingerGuide* finger = RegisterWeaklyGuide(key, *target.Get(), pivot, camera);
    if (!finger) co_return;
    // Only the newest hint of a key listens: an earlier listener of this finger goes first.
    if (auto earlier = std::move(finger->DisableAction)) {
        finger->DisableAction = nullptr;
        earlier();
    }
    const int listener = button->onClick.AddListener([key, next = std::move(nextGuideList)]() mutable {
        DespawnWeeklyFingerGuide(key);
        if (next.empty()) return;
        const WeaklyGuideKey k = next.front();
        next.erase(next.begin());
        StartWeakHint(k, std::string(), std::move(next), {}, true);
    });
    const Platform::ComponentRef<Platform::Button> buttonRef(button);
    finger->DisableAction = [buttonRef, listener] {
        if (Platform::Button* b = buttonRef.Get()) b->onClick.RemoveListener(listener);
    };
    if (auto it = _fingerGuidemap.find(key); it != _fingerGuidemap.end()) it->second.button = buttonRef;
}

FingerGuide* GuideManager::RegisterWeaklyGuide(WeaklyGuideKey key, GameObject& target, std::optional<Platform::Vec2> pivot,
                                               Platform::Camera* camera) {
    WeakFingerEntry& entry = _fingerGuidemap[key];
    FingerGuide* finger = entry.finger.Get();
    if (!finger) {
        entry.unit = PrefabObjectPoolManager::Instance()->SpawnAsync<FingerGuide>(
            FingerGuide::AssetId, [&finger](FingerGuide* spawned) { finger = spawned; });
        if (!finger) {
            _fingerGuidemap.erase(key);
            Platform::EngineLog::Error("weak hint " + KeyText(key) + ": the finger (asset " +
                                       std::to_string(FingerGuide::AssetId) + ") could not be made");
            return nullptr;
        }
        entry.finger = finger;
    }
    // A finger placed by hand has no button of its own.
    if (finger->Target() != &target) entry.button = {};
    finger->gameObject()->SetActive(true);
    finger->WeaklyGuideKey = key;
    finger->SetTarget(&target, pivot, false, camera);
    return finger;
}

void GuideManager::DespawnWeeklyFingerGuide(WeaklyGuideKey key) {
    auto it = _fingerGuidemap.find(key);
    if (it == _fingerGuidemap.end()) return;
    const WeakFingerEntry entry = std::move(it->second);
    _fingerGuidemap.erase(it);
    // Given back, the finger is disabled, and its disable action drops the tap listener.
    if (entry.finger.Get() && entry.unit) PrefabObjectPoolManager::Instance()->DeSpawnAsync(*entry.unit);
}

FingerGuide* GuideManager::WeakFinger(WeaklyGuideKey key) {
    auto it = _fingerGuidemap.find(key);
    if (it == _fingerGuidemap.end()) return nullptr;
    FingerGuide* finger = it->second.finger.Get();
    return finger && finger->Target() ? finger : nullptr;
}

bool GuideManager::WeakHintWaiting(WeaklyGuideKey key) { return _weakWaits.count(key) > 0; }

std::vector<WeakHintPointing> GuideManager::WeakHints() {
    std::vector<WeakHintPointing> out;
    for (const auto& [key, entry] : _fingerGuidemap) {
        FingerGuide* finger = WeakFinger(key);
        if (!finger) continue;
        GameObject* target = finger->Target();
        WeakHintPointing p;
        p.key = key;
        UGuiForm* form = FormAround(target);
        const GameObject* root = form ? form->gameObject() : nullptr;
        p.formId = form ? static_cast<int32_t>(form->UIType()) : 0;
        p.targetPath = PathFrom(root, *target);
        if (Platform::Button* button = entry.button.Get()) {
            p.buttonPath = PathFrom(root, *button->gameObject());
            if (auto* text = button->gameObject()->GetComponentInChildren<Platform::Text>()) p.buttonText = text->VisibleText();
        }
        p.shown = finger->GraphicShown();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace QXGame
