/*
 * Reads the running game for the presenter: the state's name, toasts, item counts, sound groups,
 * the map camera and what the guide's fingers point at. A function answers none, or an empty list,
 * when the object it reads is absent, so a caller can tell "not available" from a real value.
 * Nothing is kept between calls.
 */
#include "PresenterGameViews.h"

#include <algorithm>

#include <fmt/core.h>

#include "core/states/GameStateManager.h"
#include "core/data/ProxyManager.h"
#include "core/audio/SoundExtension.h"
#include "platform/framework/GameEntry.h"
#include "ui/GameItemProxy.h"
#include "ui/GameItemType.h"
#include "ui/UIHelper.h"
#include "ui/popup/Toast.h"
#include "platform/kernel/Host.h"
#include "progression/guide/GuideManager.h"
#include "ui/UIFormType.h"

namespace QXGame::App {

std::optional<std::string> CurrentGameStateName() {
    if (!GameStateManager::Machine()) return std::nullopt;
    return GameStateManager::CurrentStateName();
}

std::vector<ToastLine> ShownToasts() {
    std::vector<ToastLine> lines;
    // A form listed under "Toast" that is not a GlobalToast is passed over.
    for (UGuiForm* form : UIHelper::GetCurrentOpenUIForm("Toast"))
        if (auto* toast = dynamic_cast<GlobalToast*>(form)) lines.push_back({toast->ToastSerial(), toast->Content()});
    // Oldest first matters to CommandRunner::Execute, which raises its last printed serial as it
    // goes: given 5 before 4, it would print 5 and then skip 4 as already seen.
    std::sort(lines.begin(), lines.end(), [](const ToastLine& a, const ToastLine& b) { return a.serial < b.serial; });
    return lines;
}

std::optional<std::vector<ItemLine>> ItemCounts() {
    const GameItemProxy* proxy = ProxyManager::GameItemProxy();
    if (!proxy) return std::nullopt;
    // The counters the store keeps itself; anchors, shards, clothes and gifts live with the
    // roster, and cash by times is only ever a reward.
    static constexpr GameItemType kCounters[] = {
        GameItemType::Cash,          GameItemType::Diamond,       GameItemType::Coin,
        GameItemType::AnchorUpgradeExp, GameItemType::CompanyUpgradeTicket, GameItemType::CardTicket,
        GameItemType::FreeLivePower, GameItemType::LivePower,     GameItemType::SevenDayOpenServerPoint,
        GameItemType::RollerBrush,   GameItemType::RFragments,    GameItemType::SRFragments,
        GameItemType::SSRFragments,  GameItemType::DailyMissionPoint,
    };
    // An absent proxy gives none, while an absent counter gives a row with 0, so the list has the
    // same rows in the same order each time.
    std::vector<ItemLine> lines;
    // Looked up, never made: a counter the game has not used yet reads 0 and stays unsaved.
    for (GameItemType type : kCounters) {
        const SingleItemData* item = proxy->FindSingleItemData(type);
        lines.push_back({GameItemTypeName(type), item ? item->count : 0});
    }
    return lines;
}

std::optional<std::vector<SoundGroupLine>> SoundGroups() {
    if (!GameEntry::Sound) return std::nullopt;
    std::vector<SoundGroupLine> lines;
    for (const std::string& name : GameEntry::Sound->SoundGroupNames())
        lines.push_back({name, SoundExtension::IsMuted(*GameEntry::Sound, name)});
    return lines;
}

std::optional<std::string> MapCameraPosition() {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return std::nullopt;
    Platform::GameObject* camera = host->Scene().Find("BusinessScene/Main Camera").Get();
    // The lookup goes by path, so a null object here means the scene holds no such camera.
    if (!camera) return std::nullopt;
    const Platform::Vec3 p = camera->Position();
    // `expect-text scene camera` compares this string exactly, so a script must write both numbers
    // with two decimals, such as "1.50 -2.00". The z value is left out.
    return fmt::format("{:.2f} {:.2f}", p.x, p.y);
}

std::optional<std::string> GuideFingerLine() {
    const std::optional<GuidePointing> p = GuideManager::Pointing();
    if (!p) return std::nullopt;
    // Form id 0 stands for the scene, which has no form name to put before the path.
    std::string where = p->formId != 0 ? std::string(UIFormTypeName(p->formId)) + " " + p->targetPath : p->targetPath;
    std::string line = "points at " + where;
    // The button is named only when it is a different node from the target, so a path is not
    // printed twice.
    if (!p->buttonPath.empty() && p->buttonPath != p->targetPath) line += ", button " + p->buttonPath;
    if (!p->buttonText.empty()) line += " \"" + p->buttonText + "\"";
    return line;
}

std::vector<std::string> WeakHintLines(int32_t formId, bool everywhere) {
    std::vector<std::string> lines;
    for (const WeakHintPointing& p : GuideManager::WeakHints()) {
        // With `everywhere` the form id is ignored; otherwise id 0 keeps just the fingers on the
        // scene.
        if (!everywhere && p.formId != formId) continue;
        std::string where = p.targetPath;
        if (everywhere) where = (p.formId != 0 ? std::string(UIFormTypeName(p.formId)) : std::string("scene")) + " " + where;
        std::string line = std::string(WeaklyGuideKeyName(p.key)) + " points at " + where;
        if (!p.buttonPath.empty() && p.buttonPath != p.targetPath) line += ", button " + p.buttonPath;
        if (!p.buttonText.empty()) line += " \"" + p.buttonText + "\"";
        if (!p.shown) line += " (hidden while a guide is on)";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace QXGame::App
