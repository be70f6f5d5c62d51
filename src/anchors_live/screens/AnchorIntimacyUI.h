#pragma once
// The intimacy tab of the anchor detail form and the love-level form (10403). The tab shows the
// love level with an animated bar, the gifts with the counts held and a send button that gives
// the selected gift (from the shared stock, or bought on the spot with diamonds). Each love
// level gained opens the love-level form with the old and new level and the clothes the new
// level brings.
#include <cstdint>
#include <deque>
#include <string_view>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

struct AnchorData;
struct AnchorGiftData;
class DynamicCurrencyGroupHelper;
class ProgressLiner;

// A love-level badge: one number.
class GirlUILoveLock : public Platform::Component {
public:
    Platform::Text* numText = nullptr;
    // Below 0 hides the badge; otherwise the number (the badge's visibility stays as it is).
    void Init(std::int32_t n);
};

class AnchorIntimacyPanel : public Platform::Component {
public:
    static constexpr float RunSeconds = 0.3f;

    ProgressLiner* progress = nullptr;
    Platform::Text* loveLevelText = nullptr;
    Platform::Text* progressText = nullptr;

    void Init();
    void ResetDefault();
    void RefreshProgress(bool isAnim);
    void RefreshUI_Progress(std::int32_t current, std::int32_t target);
    void LoveUpgrade();

    float Percent() const { return _percent; }
    std::int32_t ShownLoveNum() const { return oldLoveNum; }
    // Runs waiting or playing.
    std::int32_t PendingRuns() const { return _pendingRuns; }

protected:
    void OnDestroy() override;

private:
    struct Run {
        std::int32_t newLoveNum = 0;
        std::int32_t newTarget = 0;
        std::int32_t newIntimacy = 0;
        std::int32_t n = 1;
    };
    void OnIntimacyChange() { RefreshProgress(true); }
    void StartRun(const Run& run);
    void StopRuns();

    AnchorData* _anchorData = nullptr;
    Platform::Sequence _progressSequence;
    std::deque<Run> _queued;
    bool _running = false;
    std::int32_t _pendingRuns = 0;
    float _percent = 0.0f;
    std::int32_t oldLoveNum = 0;
};

class AchorUIGiftNode : public Platform::Component, public IObjectPrefab {
public:
    Platform::Button* button = nullptr;
    Platform::Text* intimacyText = nullptr;
    Platform::Image* icon = nullptr;
    Platform::Text* numText = nullptr;
    RedPoint* numBadge = nullptr;
    Platform::Image* background = nullptr;
    Platform::GameObjectRef selectedMarker;

    void CustomSpawn(const DRGirlGift& row);
    void RefreshUI();
    void RefreshSelectType();
    void PlayAnimation();
    void OnClick();
    void Spawn() override { gameObject()->SetActive(true); }
    void DeSpawn() override;
    std::int32_t GiftId() const { return _dRGirlGift ? _dRGirlGift->Id : 0; }

private:
    Platform::Sequence _sequence;
    AnchorGiftData* _giftData = nullptr;
    const DRGirlGift* _dRGirlGift = nullptr;
};

class AnchorUIGiftPanel : public Platform::Component {
public:
    class GiftCirculateNode : public CirculateNodeBase {
    public:
        const DRGirlGift* row = nullptr;
        void CustomSpawnNode() override;
    };

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;

    void Init();
    void ResetDefault();
    std::vector<AchorUIGiftNode*> Nodes() const;
};

class GiftSendButton : public Platform::Component {
public:
    Platform::GameObjectRef priceGroup;
    Platform::Text* priceText = nullptr;
    Platform::GameObjectRef sendText;

    void Init();
    void Refresh();
    void ChangeAnchor();
    void OnClickSendButton();
    void OnClose();

private:
    AnchorData* _anchor = nullptr;
    AnchorGiftData* giftData = nullptr;
    const DRGirlGift* _drGirlGift = nullptr;
    bool _listening = false;
};

class IntimacyContentPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    AnchorIntimacyPanel* intimacyPanel = nullptr;
    AnchorUIGiftPanel* giftPanel = nullptr;
    GiftSendButton* sendButton = nullptr;
    Platform::GameObjectRef currencyRow;
    DynamicCurrencyGroupHelper* currencies = nullptr;

    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;
    void RefreshOnSwitchAnchor();
    static IntimacyContentPanel* Build(Platform::GameObject& root, Platform::GameObject& node);

private:
    bool _selected = false;
};

class ImprovedLikeabilityUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Anchor/ImprovedLikeabilityUI#10403.prefab";

    Platform::GameObjectRef widgetsParent;
    GirlUILoveLock* lastLevel = nullptr;
    GirlUILoveLock* newLevel = nullptr;
    Platform::Image* clothesPicture = nullptr;
    Platform::GameObjectRef background;
    Platform::GameObjectRef content;
    Platform::GameObjectRef clothesGroup;

    ImprovedLikeabilityUI();
    void Close() override;
    bool CanClick() const { return canClick; }
    // The clothes the shown level brings, or none.
    const DRAnchorClothes* Clothes() const { return _clothes; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    Platform::Sequence _sequence;
    bool canClick = false;
    const DRAnchorClothes* _clothes = nullptr;
};

}  // namespace QXGame
