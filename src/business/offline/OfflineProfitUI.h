#pragma once
// The offline profit popup (form 10106). The business paid the offline cash at game entry; the
// start-of-game popup queue opens this dialog while there is offline cash it has not shown. It
// tells how long the player was away (also beyond the 6-hour allowance), how full the allowance
// was and how much cash came in; its button flies cash icons to the cash counter. It grants
// nothing itself, and once open the queue will not offer it again this run.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kernel/SceneObject.h"
#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class Image;
class SkeletonFigure;
class Text;
}  // namespace Platform
class ProgressLiner;

class OfflineProfitUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Business/OfflineProfitUI#10106.prefab";
    static constexpr std::string_view PopupName = "OfflineProfitUI";
    static constexpr int32_t MaxOfflineHour = 6;
    static constexpr int32_t FlyIconCount = 20;
    // The figure it shows: anchor type 13 in its first outfit.
    static constexpr int32_t FigureAnchorType = 13;
    static constexpr int32_t FigureClothesPathId = 1;

    Platform::ComponentRef<Platform::Text> cashText;
    Platform::ComponentRef<ProgressLiner> progress;
    Platform::ComponentRef<Platform::Text> offlineTimeText;
    Platform::ComponentRef<Platform::SkeletonFigure> anchorFigure;
    Platform::ComponentRef<Platform::Image> cashIcon;

    OfflineProfitUI();

    static std::int64_t GetOfflineTime();
    static std::int64_t GetOfflineCashCount();
    static int32_t GetMaxOfflineHour() { return MaxOfflineHour; }
    // "Offline time:" and the duration with units; the allowance's fill in [0, 1].
    static std::string OfflineTimeText(std::int64_t seconds);
    static float OfflineProgress(std::int64_t seconds);

    // The get button: cash icons fly to the counter, then the dialog closes.
    void OnClick_Get();

    // Registers the form and its start-of-game popup entry (once).
    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
};

}  // namespace QXGame
