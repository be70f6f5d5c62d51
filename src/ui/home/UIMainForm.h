#pragma once
// The home screen's overlay: the function entry buttons, the currency row (cash, coins,
// diamonds) and the current anchor's figure, which answers a tap with a speech bubble.
//
// Seams for what other features attach:
// - "EnterButtons": the node the function entry buttons sit under (the star pack's among them);
//   their group there, a form child, drives them with the form.
// - "CurrencyGroup": the node the currency row is built under when the form opens, from the
//   three types of CurrencyTypes, right-aligned at CurrencySpacing.
// - "AnchorFigure": the tappable node the anchor's animated figure is loaded into; the anchor
//   and clothes to show are ShownAnchorId() / ShownClothesId() once the form has opened.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/kernel/SceneObject.h"
#include "ui/GameItemType.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class AnchorProxy;
class DynamicCurrencyGroupHelper;
struct UnitData;
class UniversalBubble;

class UIMainForm : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Home/UIMainForm#10005.prefab";
    static constexpr int32_t BubbleAssetId = 30005;
    static constexpr float BubbleSeconds = 3.0f;
    static constexpr float CurrencySpacing = 50.0f;
    static constexpr GameItemType CurrencyTypes[] = {GameItemType::Cash, GameItemType::Coin, GameItemType::Diamond};

    // The anchors of the current training plan and of the last completed plan before it. The
    // main missions install it; without it no figure is chosen.
    using ShowAnchorSource = std::function<std::pair<int32_t, int32_t>()>;
    static inline ShowAnchorSource TrainingPlansShowAnchor;

    // The anchor to show: the current plan's anchor when it has a record and is unlocked, else
    // the completed plan's anchor when it has a record, else 0 (no figure).
    static int32_t ChooseShownAnchor(AnchorProxy* anchors, int32_t currentPlanAnchor, int32_t completedPlanAnchor);

    UIMainForm();

    Platform::GameObjectRef enterButtonParent;
    Platform::GameObjectRef currencyGroup;
    Platform::ComponentRef<DynamicCurrencyGroupHelper> currencyGroupHelper;
    Platform::GameObjectRef anchorFigure;
    Platform::GameObjectRef bubbleAnchor;

    int32_t ShownAnchorId() const { return _shownAnchorId; }
    int32_t ShownClothesId() const { return _shownClothesId; }
    UniversalBubble* Bubble() const { return _universalBubble; }

    void OnClickSpine();

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void ChooseAnchor();

    int32_t _shownAnchorId = 0;
    int32_t _shownClothesId = 0;
    UniversalBubble* _universalBubble = nullptr;
    std::shared_ptr<UnitData> _bubbleUnitData;
};

}  // namespace QXGame
