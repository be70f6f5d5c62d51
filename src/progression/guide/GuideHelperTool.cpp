/*
 * Counts holds on named guiding keys and answers from them, together with the open forms and the
 * state machine, whether the game is idle. StartGuiding and FinishGuiding change the counts. The
 * predicates build on one another: the form and state test, then the same plus the held keys, then
 * the same plus the home state. CallWhenIdle polls the middle one, and InstallHooks hands these
 * functions to the popup queue and the game states as callbacks.
 */
#include "progression/guide/GuideHelperTool.h"

#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "core/tools/YieldHelper.h"
#include "platform/framework/GameEntry.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIHelper.h"
#include "ui/popup/UIPopupManager.h"

namespace QXGame {

namespace {

// The map is built on first use, so a caller that runs during static initialisation still finds
// it. The transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, int32_t, std::less<>>& Keys() {
    static std::map<std::string, int32_t, std::less<>> keys;
    return keys;
}

}  // namespace

const std::map<std::string, int32_t, std::less<>>& GuideHelperTool::Guiding() { return Keys(); }

void GuideHelperTool::StartGuiding(std::string_view key) {
    DebugTool::Log(LogKey::GuideHelperTool, [key] { return "StartGuiding:" + std::string(key); });
    auto& keys = Keys();
    if (auto it = keys.find(key); it != keys.end()) ++it->second;
    else keys.emplace(std::string(key), 1);
}

void GuideHelperTool::FinishGuiding(std::string_view key, bool isRemoveAll) {
    DebugTool::Log(LogKey::GuideHelperTool, [key] { return "FinishGuiding:" + std::string(key); }, "e74c3c");
    auto& keys = Keys();
    auto it = keys.find(key);
    if (it == keys.end()) return;
    // A count of 2 drops to 1 and the key stays; the next call reaches 0 and erases it. Erasing
    // rather than keeping a zero matters, because IsGuiding only asks whether the map is empty.
    if (--it->second <= 0 || isRemoveAll) keys.erase(it);
}

bool GuideHelperTool::IsGuidingByKey(std::string_view key) { return Keys().count(key) != 0; }

bool GuideHelperTool::IsGuiding() { return !Keys().empty(); }

bool GuideHelperTool::IsGuidingExceptType(std::string_view key) {
    const auto& keys = Keys();
    if (keys.empty()) return false;
    // With two or more keys at least one differs from `key`. With a single entry the answer hangs
    // on whether that entry is `key`, whatever its count.
    return !(keys.size() == 1 && keys.count(key));
}

bool GuideHelperTool::StopContinueGameNoIncludeIsGuiding() {
    if (!UIHelper::IsMainForm()) return true;
    if (!GameStateManager::IsGameState() || GameStateManager::IsSwitching()) return true;
    if (GameEntry::UI && !UIComponentExtend::Layer(*GameEntry::UI).CacheUIInfo.empty()) return true;
    return false;
}

bool GuideHelperTool::StopContinueGame() { return StopContinueGameNoIncludeIsGuiding() || IsGuiding(); }

bool GuideHelperTool::StopContinueGameUntilGameStateHome() {
    return StopContinueGame() || !GameStateManager::IsState<GameState_Home>();
}

Platform::RoutineHandle GuideHelperTool::CallWhenIdle(std::function<void()> action) {
    return YieldHelper::CallUntilTrue([] { return !StopContinueGame(); }, std::move(action));
}

void GuideHelperTool::InstallHooks() {
    UIPopupManager::StartGuiding = [](std::string_view key) { StartGuiding(key); };
    UIPopupManager::FinishGuiding = [](std::string_view key, bool all) { FinishGuiding(key, all); };
    UIPopupManager::IsGuidingExceptType = [](std::string_view key) { return IsGuidingExceptType(key); };
    UIPopupManager::StopContinueGame = [] { return StopContinueGame(); };
    GameStateServices::IsGuiding = [] { return IsGuiding(); };
}

void GuideHelperTool::Reset() { Keys().clear(); }

void ScrollRectCantDragInGuiding::OnDrag(Platform::GameObject& pressed, Platform::Vec2 delta) {
    if (GuideHelperTool::IsGuidingByKey(GuideHelperToolKey::GuideUI)) return;
    Platform::ScrollRect::OnDrag(pressed, delta);
}

}  // namespace QXGame
