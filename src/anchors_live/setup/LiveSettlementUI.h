#pragma once
// The settlement 10303 after a broadcast: the score page counts the heat up against the
// platform's target and the fans gained; Continue slides in the reward page (the player's card
// and the rolled rewards); Claim pays the fans and the rewards and leads back to the platform
// choice, or, after the guided first broadcast, into story 2 and then home.
//
// The rewards are rolled once per opening, at the first Continue (a second Continue shows the
// same ones), and Claim pays once: a second tap while the form is being swapped pays nothing.
// Nothing is paid unless Claim is pressed.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/GameItemModel.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class ProgressLiner;
class UniversalRewardContent;

// The heat number and its bar.
class LiveSettelmentProgress : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> CountText;
    Platform::ComponentRef<ProgressLiner> progressLiner;
    // The bar empties, then from 0.06 s the number counts to `count` in 0.45 s, the bar
    // following at count / target.
    Platform::Sequence SetCount(std::int64_t count, std::int64_t targetHeatValue);
};

class LiveScorePanel : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> fansText;
    Platform::ComponentRef<Platform::Button> continueButton;
    Platform::ComponentRef<LiveSettelmentProgress> heatProgress;

    void Init(std::int64_t heatNum, std::int64_t targetHeatNum, std::int64_t followerNum,
              std::function<void()> continueAction);
    void Close();

private:
    Platform::Sequence _sequence;
    Platform::Sequence _fansSequence;
};

class LiveSettlementRewardPanel : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> fansText;
    Platform::ComponentRef<Platform::Text> fansGainText;
    Platform::ComponentRef<Platform::Text> levelText;
    Platform::ComponentRef<Platform::Text> nameText;
    Platform::ComponentRef<Platform::Text> profitText;
    Platform::ComponentRef<Platform::Text> profitGainText;
    Platform::ComponentRef<Platform::Button> claimButton;
    Platform::ComponentRef<UniversalRewardContent> universalRewardContent;

    void Init(const std::vector<GameItemData>& rewards, std::int64_t addProfit, std::int64_t addFlowers,
              std::function<void()> claimAction);
    void Close();
};

class LiveSettlementUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveSettlement#10303.prefab";
    static constexpr std::int32_t CompleteSoundId = 82013;
    static constexpr std::int32_t GuidePlotId = 2;
    // The pages sit side by side, one screen apart.
    static constexpr float PageOffset = 1080.0f;

    Platform::ComponentRef<LiveScorePanel> ScorePanel_LiveScorePanel;
    Platform::ComponentRef<LiveSettlementRewardPanel> RewardPanel_LiveSettlementRewardPanel;

    void OnClickContinue();
    void OnClickClaim();

    const LiveSceneDataPtr& Record() const { return _liveSceneData; }
    // The rolled rewards; none before Continue.
    const std::optional<std::vector<GameItemData>>& Rewards() const { return rewards; }
    bool Claimed() const { return _claimed; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    Platform::Sequence _sequence;
    LiveSceneDataPtr _liveSceneData;
    std::optional<std::vector<GameItemData>> rewards;
    bool _claimed = false;
};

}  // namespace QXGame
