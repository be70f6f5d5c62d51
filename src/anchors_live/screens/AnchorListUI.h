#pragma once
// The anchor list (10401, the anchor state's first form): every anchor as a card in a scrolling
// grid, owned anchors first and rarer ones first, each with her level, fragment progress and
// badge. A tap selects the anchor and swaps the list for her detail form (10402). The anchor tab
// of the bottom bar carries the overall anchor badge.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "progression/entry/FunctionEnterButton.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

struct AnchorData;
class AnchorDataShowPanel;
class AnchorRarityInfo;
class AnchorUpgradeProgress;
class SetNameColor;

// How an anchor badge count reads: 0 nothing, below 0 "new", above 0 a dot (no number).
struct AnchorBadge {
    static RedPointType TypeOf(std::int32_t count);
    static void Show(RedPoint* badge, std::int32_t count);
    // The tab's count over several anchors: any "new" makes it new (-1), else any count gives a
    // dot (1), else 0. Summing would let a "new" (-1) and a dot (+1) cancel out.
    static std::int32_t Combine(const std::vector<std::int32_t>& counts);
    // Combine over the owned anchors, in roster order.
    static std::int32_t OwnedAnchorsCount();
};

class AnchorDataShowUICell : public Platform::Component, public IObjectPrefab {
public:
    static constexpr float LockedGrey = 80.0f / 255.0f;

    Platform::Image* background = nullptr;
    Platform::Button* button = nullptr;
    RedPoint* badge = nullptr;
    SetNameColor* nameColor = nullptr;
    AnchorUpgradeProgress* progress = nullptr;
    AnchorRarityInfo* rarity = nullptr;
    Platform::Image* nameBackground = nullptr;
    Platform::Text* levelText = nullptr;
    Platform::GameObjectRef lockIcon;
    Platform::Image* picture = nullptr;

    void Init(const DRAnchor& anchor, AnchorDataShowPanel* panel);
    void Spawn() override {}
    void DeSpawn() override;
    void RefreshRedpoint(std::int32_t count);
    void OnClickButton();

    AnchorData* Anchor() const { return anchorData; }

private:
    void StopListening();
    AnchorData* anchorData = nullptr;
    const DRAnchor* drAnchor = nullptr;
    AnchorDataShowPanel* _panel = nullptr;
    std::int32_t _listenedId = 0;
};

class AnchorDataShowPanel : public Platform::Component {
public:
    class CirculateNode : public CirculateNodeBase {
    public:
        const DRAnchor* drAnchor = nullptr;
        AnchorDataShowPanel* panel = nullptr;
        void CustomSpawnNode() override;
    };

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;

    void Init();
    void ResetDefault();
    // The cards on screen now, in list order.
    std::vector<AnchorDataShowUICell*> Cells() const;
    // The anchors of the list in its order.
    const std::vector<const DRAnchor*>& Rows() const { return _rows; }

private:
    std::vector<const DRAnchor*> _rows;
};

class AnchorDataShowUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Anchor/AnchorDataShowUI#10401.prefab";
    // The guide that leads from the first signed anchors to the first broadcast; while it runs
    // the list holds only the signed anchors.
    static constexpr std::int32_t ChangeToGameStateLiveGuide = 8;

    AnchorDataShowPanel* panel = nullptr;

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    // Back on top of a form opened over it (the card draw): the roster may have grown.
    void OnRefocus(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
};

// The anchor tab of the bottom bar with the overall anchor badge.
class AnchorEnterButton final : public FunctionEnterTabButtonBase {
public:
    void OnOpen() override;
    void OnClose() override;
    void RefreshRedPoint(std::int32_t count);

private:
    bool _listening = false;
};

}  // namespace QXGame
