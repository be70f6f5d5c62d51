/*
 * Splits the panel into small components that meet in AnchorData: the cells and the panel hold a
 * raw pointer to the same anchor and read the selected, worn and owned clothes from it.
 * AnchorShowClothesPanel is the entry point, called by the detail form through Init on opening and
 * OnClose on closing. The public pointers are filled in by Build and point to parts of the same
 * object tree; none of these classes deletes them.
 */
#pragma once
// The clothes panel of the anchor detail form: an owned anchor's clothes to preview or wear, the
// value bonuses of the clothes on show, and for clothes not owned yet the way to earn them (the
// intimacy tab for clothes of a love level, the main missions for the others). Closing it puts
// the worn clothes back on show.
#include <cstdint>
#include <vector>

#include "anchors_live/AnchorModel.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "tables/DataRows.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

class AnchorDetailUI;
class AnchorSelectClothesPanel;
class GirlUILoveLock;

// Holds no listeners, so giving a cell back needs no cleanup; Init overwrites all it shows.
class ClothesAddBuffCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::Image* icon = nullptr;
    Platform::Text* numText = nullptr;
    Platform::Text* descriptionText = nullptr;
    void Init(AnchorDataType type, const DRAnchorClothes& row);
    void Spawn() override {}
    void DeSpawn() override {}
};

// Reused by the pool: Init may run many times on one view, and DeSpawn has to take back the
// red-point listener it left.
class AnchorClothesNode : public Platform::Component, public IObjectPrefab {
public:
    // None is the value before the first draw; SwitchState relies on it differing from both
    // others.
    enum class State : std::int32_t { None = 0, UnSelect = 2, Select = 3 };
    static constexpr float LockedGrey = 80.0f / 255.0f;

    RedPoint* redPoint = nullptr;
    GirlUILoveLock* loveLock = nullptr;
    Platform::Image* icon = nullptr;
    Platform::GameObjectRef lockOverlay;
    Platform::Button* button = nullptr;
    Platform::GameObjectRef selectBackground;
    Platform::GameObjectRef equippedMarker;

    void Init(AnchorData* anchor, const DRAnchorClothes& row, AnchorSelectClothesPanel* panel);
    void RefreshUI();
    void SwitchState(State state);
    void RefreshLockState(bool owned);
    void RefreshRedPoint(std::int32_t n);
    void OnClick();
    void Spawn() override {}
    void DeSpawn() override;
    State CurrentState() const { return _state; }
    // 0 until Init has given the cell a row.
    std::int32_t ClothesId() const { return _drAnchorClothes ? _drAnchorClothes->Id : 0; }

private:
    State _state = State::None;
    AnchorData* _anchorData = nullptr;
    const DRAnchorClothes* _drAnchorClothes = nullptr;
    AnchorSelectClothesPanel* _selectClothesPanel = nullptr;
    // Anchor id the red-point listener was registered under, 0 when there is none.
    std::int32_t _listenedAnchor = 0;
};

class AnchorSelectClothesPanel : public Platform::Component {
public:
    // Carries one row's data inside the scroll list and passes it to the cell view in
    // CustomSpawnNode.
    class ClothesCirculateNode : public CirculateNodeBase {
    public:
        AnchorData* anchor = nullptr;
        const DRAnchorClothes* row = nullptr;
        AnchorSelectClothesPanel* panel = nullptr;
        void CustomSpawnNode() override;
    };

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;

    void InitClothes(AnchorData* anchor);
    void RefreshAllClothesNode();
    void ResetDefault();
    std::vector<AnchorClothesNode*> Nodes() const;
};

class AnchorClothesUnLockButton : public Platform::Component {
public:
    enum class UnLockType : std::int32_t { None = 0, LoveNumUnlock = 1, MissionUnlock = 2 };

    GirlUILoveLock* loveLock = nullptr;
    Platform::GameObjectRef normalStyle;
    Platform::GameObjectRef loveStyle;
    Platform::Button* button = nullptr;

    void Init(UnLockType type, std::int32_t level, std::function<void()> action);
    UnLockType Type() const { return _type; }

private:
    UnLockType _type = UnLockType::None;
};

class AnchorShowClothesPanel : public Platform::Component {
public:
    static constexpr float BuffCellWidth = 160.0f;

    AnchorSelectClothesPanel* clothesList = nullptr;
    AttachParentPrefabPool* pool = nullptr;
    Platform::GameObjectRef buffParent;
    AnchorClothesUnLockButton* unlockButton = nullptr;
    Platform::Text* titleText = nullptr;

    void Init(AnchorDetailUI* detail);
    void Refresh();
    void OnClose();
    void OnClickLoveUnlock();
    void OnClickMissionUnlock();
    const std::vector<ClothesAddBuffCell*>& BuffCells() const { return _clothesAddBuffCells; }
    static AnchorShowClothesPanel* Build(Platform::GameObject& root, Platform::GameObject& node);

private:
    void GiveCellsBack();

    // Null outside the span from Init to OnClose; Refresh then does nothing.
    AnchorData* _anchorData = nullptr;
    // Borrowed from the pool; they must go back through GiveCellsBack before the vector is
    // emptied.
    std::vector<ClothesAddBuffCell*> _clothesAddBuffCells;
    AnchorDetailUI* _anchorDetailUI = nullptr;
};

}  // namespace QXGame
