#pragma once
// The card-draw forms of the anchor state, and their small widgets:
//   DrawCardUI 10404            the showcase (one anchor every 400 frames), the guarantee
//                               progress, the one-draw and multi-draw buttons;
//   DrawCardProcessUI 10406     the cards one at a time: an anchor card first plays her reveal
//                               (one tap), then every card slides in (one tap each);
//   DrawCardSettlementUI 10405  every card at once, with claim and ten-draw buttons.
// The cards travel in the form bag under DrawCardProxy::DrawCardListKey, and every change between
// these forms and the anchor list goes through GameStateManager::ChangeUIInGameState.
//
// The reveal form is a small machine over (index, canClick, hasShowAnhcor): waiting 2.1 s (taps
// ignored) -> anchor reveal playing -> reveal shown -> card moving -> card shown -> ... -> results.
// Its delayed first step and its tweens belong to the form: closing it stops them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anchors_live/draw/DrawCardProxy.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
class SkeletonFigure;
struct Material;
}  // namespace Platform

class AnchorSpineComponent;
class AnchorStyleShow;
class AnchorTagInfo;
class AnchorRarityInfo;
class SetNameColor;
class RewardItemShow;
class RedPoint;
class DynamicCurrencyGroupHelper;

// Texts of the draw forms (uiText_English.csv).
struct DrawCardText {
    static constexpr std::int32_t Claim = 7111;
    static constexpr std::int32_t Skip = 7112;
    static constexpr std::int32_t BackToAnchors = 7113;
    static constexpr std::int32_t Title = 7114;
};

// A draw button: "X{n}" and the n tickets it costs.
class DrawCardButton : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> buttonNumText;
    Platform::ComponentRef<Platform::Text> ticketNumText;
    Platform::ComponentRef<Platform::Button> button;
    static DrawCardButton& Build(Platform::GameObject& node);
    // Replaces every earlier click: the click sound, then a draw of num from the draw form.
    void Init(std::int32_t num, bool isDrawCardGuide);
};

// Draws since the last SSR anchor against the guarantee.
class DrawCardProgress : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> fillImage;
    Platform::ComponentRef<Platform::Text> text;
    static DrawCardProgress& Build(Platform::GameObject& node);
    void Init();
};

// The revealed anchor's name in her rarity's colour and font material.
class DrawCardName : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> text;
    std::vector<std::shared_ptr<const Platform::Material>> fontMaterials;
    static DrawCardName& Build(Platform::GameObject& node);
    void Init(std::int32_t rarity, std::string name);
};

// The anchor list's way into the draw.
class DrawCardEnterButton : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Button> button;
    static DrawCardEnterButton& Build(Platform::GameObject& node);
};

// One card: an anchor's picture, or the item view of fragments or experience.
class DrawCardDataCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Image> backGround;
    Platform::ComponentRef<Platform::Image> anchorImage;
    Platform::ComponentRef<AnchorRarityInfo> rarityInfo;
    Platform::GameObjectRef anchorImageGroup;
    Platform::ComponentRef<RewardItemShow> itemShow;
    Platform::ComponentRef<SetNameColor> nameColor;
    Platform::ComponentRef<RedPoint> redPoint;
    // By rarity R, SR, SSR: the frame glow of a fragment or experience card.
    std::vector<Platform::GameObjectRef> normalEffects;
    // The particles of an anchor card, one list per rarity colour (equal lengths).
    std::vector<Platform::GameObjectRef> AnchorEffectBlue, AnchorEffectPurple, AnchorEffectYellow;

    static DrawCardDataCell& Build(Platform::GameObject& node);
    void Spawn() override {}
    void DeSpawn() override {}
    // Shows the card; an anchor that was owned already turns the shared card into the fragments
    // she yielded.
    void Init(AnchorDrawCardData& data);
    void SetAnchorCardBg(const AnchorData& anchorData);
    void SetEffect(std::int32_t rarity, bool isAnchor);
    const AnchorDrawCardData& Data() const { return _anchorDrawCardData; }

private:
    AnchorDrawCardData _anchorDrawCardData;
};

// The cards a form bag carries (none without the key).
DrawCardList DrawCardListOf(const UGUIParamsPtr& bag);

class DrawCardUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/DrawCard/DrawCardUI#10404.prefab";
    static constexpr const char* DrawCardListKey = DrawCardProxy::DrawCardListKey;
    static constexpr std::int32_t ShowcaseFrames = 400;
    // The guide during which the multi-draw button is the three-card guide draw.
    static constexpr std::int32_t DrawCardGuideId = 7;

    Platform::ComponentRef<AnchorSpineComponent> spine;
    Platform::ComponentRef<AnchorStyleShow> styleShow;
    Platform::ComponentRef<AnchorTagInfo> tagInfo;
    Platform::ComponentRef<Platform::Button> oneDrawButton;
    Platform::ComponentRef<DrawCardButton> multiDrawButton;
    Platform::ComponentRef<DrawCardProgress> progress;
    Platform::ComponentRef<DynamicCurrencyGroupHelper> currencyGroup;

    DrawCardUI();
    static void RegisterTemplate();
    std::int32_t Index() const { return index; }
    // The showcase step: the anchor's figure, rarity, name and tags; the next position.
    void ShowAnchor(std::int32_t anchorId);

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    std::vector<const DRAnchor*> drAnchors;
    std::int32_t index = 0;
};

class DrawCardProcessUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/DrawCard/DrawCardProcessUI#10406.prefab";
    static constexpr float WaitSeconds = 2.1f;
    static constexpr const char* RevealAnimation = "Start";

    Platform::ComponentRef<Platform::Image> backGround;
    Platform::ComponentRef<DrawCardName> drawCardName;
    Platform::ComponentRef<AnchorTagInfo> tagInfo;
    Platform::ComponentRef<AnchorSpineComponent> spine;
    Platform::GameObjectRef noNewAnchorBackGround;
    Platform::ComponentRef<Platform::SkeletonFigure> revealSkeleton;
    Platform::GameObjectRef revealPanel;
    Platform::GameObjectRef skipButton;
    Platform::GameObjectRef ssrMarker;
    Platform::ComponentRef<AttachParentPrefabPool> pool;
    Platform::GameObjectRef cardPanel;

    DrawCardProcessUI();
    static void RegisterTemplate();

    // ---- what tests and the presenter read ----
    std::int32_t Index() const { return index; }
    bool CanClick() const { return canClick; }
    bool HasShownAnchor() const { return hasShowAnhcor; }
    const std::string& RevealSkin() const { return revealSkin; }
    const std::vector<DrawCardDataCell*>& Cells() const { return _drawCardDataCells; }
    const DrawCardList& Cards() const { return _anchorDrawCardDatas; }

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void NextCard();
    void ShowAnchorReveal(const AnchorDrawCardData& data);
    void ShowCard(AnchorDrawCardData& data);
    void OnTap();
    void ShowResults();
    void OnRevealComplete(const std::string& animation);
    void ReturnCells();

    DrawCardList _anchorDrawCardDatas;
    std::int32_t index = 0;
    bool canClick = false;
    bool hasShowAnhcor = false;
    bool revealing = false;
    std::string revealSkin;
    Platform::Sequence _sequence;
    std::vector<DrawCardDataCell*> _drawCardDataCells;
};

class DrawCardSettlementUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/DrawCard/DrawCardSettlementUI#10405.prefab";
    static constexpr std::int32_t CardViews = 10;

    Platform::GameObjectRef tenCardGroup;
    Platform::ComponentRef<DrawCardDataCell> oneCard;
    Platform::GameObjectRef normalButtonGroup;
    Platform::GameObjectRef guideClaimButton;

    DrawCardSettlementUI();
    static void RegisterTemplate();
    const std::vector<DrawCardDataCell*>& Cells() const { return _drawCardDataCells; }
    const DrawCardList& Cards() const { return _anchorDrawCardDatas; }

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    DrawCardList _anchorDrawCardDatas;
    std::vector<DrawCardDataCell*> _drawCardDataCells;
    Platform::Sequence _sequence;
};

}  // namespace QXGame
