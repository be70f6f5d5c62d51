#pragma once
// The virtual list every long list and grid uses. It holds one light data node per item, each
// with its position in the content computed once when the list is built, and gives a node a
// pooled view (AttachParentPrefabPool) only while the node lies inside the visible window plus a
// margin; rows never move, they get or lose a view as the content scrolls.
//
//   scroll->DeSpawn();  // drop an earlier build
//   CircleScrollRectUtility::InitData<MissionCell, MissionNode, MissionData>(*scroll, *pool, missions,
//       [](MissionNode& node, const MissionData& m) { node.data = m; },
//       /*spaceX*/ 10, /*spaceY*/ 12, /*maxColumn*/ 1, /*maxRow*/ 0, {0, 20, 0, 20}, /*safeOffset*/ 0,
//       /*indexID*/ 0, CircleScrollAxis::Vertical);
//   ...
//   scroll->RefreshNodes();  // items changed in place
//   scroll->DeSpawn();       // the panel closes
//
// A panel derives its node class from CirculateNodeBase and fills the view in CustomSpawnNode.
// The content is anchored at the viewport's top-left; node positions grow to the right and
// downward from there.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/UIBorder.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

class CirculateNodeBase {
public:
    virtual ~CirculateNodeBase() = default;

    void Init(AttachParentPrefabPool* pool, int32_t indexID, float anchorPositionX, float anchorPositionY,
              Platform::GameObject* parent);
    float AnchorPositionX_Public() const { return AnchorPositionX; }
    float AnchorPositionY_Public() const { return AnchorPositionY; }
    // The view shown for this node, none while it is out of sight.
    IObjectPrefab* ObjectPrefab() const { return _objectPrefab; }
    Platform::RectTransform* NodeRect() const { return _nodeRect; }
    int32_t IndexID() const { return _indexID; }

    void SpawnNode();
    void DeSpawnNode();

    // Runs right after a view was spawned and placed: fill it from the node's data.
    virtual void CustomSpawnNode() {}
    // Shows the view when the node lies within the borders (a node on a border is shown).
    virtual void CheckBorder(float topBorder, float bottomBorder, float leftBorder, float rightBorder);

protected:
    float AnchorPositionX = 0.0f;
    float AnchorPositionY = 0.0f;
    Platform::GameObjectRef _parentTransform;
    AttachParentPrefabPool* _attachParentPrefabPool = nullptr;
    int32_t _indexID = 0;

private:
    IObjectPrefab* _objectPrefab = nullptr;
    Platform::RectTransform* _nodeRect = nullptr;
};

class CircleScrollRect : public Platform::ScrollRect {
public:
    Platform::UIEvent<> BeginDragEvent;
    Platform::UIEvent<> EndDragEvent;
    bool IsDraging = false;

    // Takes the nodes, sizes the content, follows scrolling, shows the visible nodes. Building
    // again without DeSpawn first replaces the old nodes (their views go back).
    void InitData(std::vector<std::unique_ptr<CirculateNodeBase>> nodes, Platform::Vec2 contentSizeDelta, float offset);
    // Checks every node against the current window (after a data change, or after a panel gave
    // nodes views itself). A move of the content runs the same pass over the nodes that can
    // change: those with a view and those whose line lies in the window (when positions run
    // along the scroll in list order, as the layout builder makes them; else every node).
    void RefreshNodes();
    // Stops following scrolling, gives every view back and drops the nodes.
    void DeSpawn();
    const std::vector<std::unique_ptr<CirculateNodeBase>>& GetCirculateNodes() const { return _circulateNodeBases; }

    float TopBorder() const;
    float BottomBorder() const;
    float LeftBorder() const;
    float RightBorder() const;
    Platform::RectTransform* SelfRectTransform() const;
    // Nodes with a view now.
    int32_t ShownCount() const;
    // The views on show that are a T, in list order.
    template <class T>
    std::vector<T*> ShownViews() const {
        std::vector<T*> views;
        for (const auto& node : _circulateNodeBases)
            if (auto* view = dynamic_cast<T*>(node->ObjectPrefab())) views.push_back(view);
        return views;
    }

    // Scrolls so that the cell of node `index` starts at the window's top (a horizontal list: its
    // left edge), clamped at the ends of the content.
    void JumpToIndex(int32_t index);
    // How far a node's position lies inside its cell from the cell's top-left corner (set by the
    // layout builder from the template's pivot).
    Platform::Vec2 nodeInset{};

    void OnBeginDrag(Platform::GameObject& pressed) override;
    void OnEndDrag(Platform::GameObject& pressed) override;

protected:
    void LateUpdate() override;

private:
    enum class Order { None, Y, X };
    void OnValueChanged();
    void Classify();
    void Pass(bool everyNode);

    float _offset = 0.0f;
    Platform::Vec2 _lastPassPosition{};
    Order _order = Order::None;
    // The nodes' |y| (or |x|) in list order, ascending, for the window search.
    std::vector<float> _keys;
    // Indices of the nodes with a view after the last pass, ascending.
    std::vector<size_t> _shown;
    std::vector<size_t> _candidates;
    std::vector<std::unique_ptr<CirculateNodeBase>> _circulateNodeBases;
    int _valueChangedListener = 0;
};

struct CircleScrollData {
    Platform::Vec2 ContentLimitSizeDelta{};
    float OffsetX = 0.0f;
};

enum class CircleScrollAxis { Horizontal = 0, Vertical = 1 };

// Padding around the cells.
using CircleScrollBorder = UIBorder;

class CircleScrollRectUtility {
public:
    // Makes `list` (a node with a RectTransform) a list's viewport of `size`: the scroll view on
    // it and its "Content" anchored at the top-left, where InitData lays the nodes out. A
    // picture for the viewport, when wanted, is the caller's.
    static CircleScrollRect& BuildList(Platform::GameObject& list, Platform::Vec2 size);

    template <class TCell, class TNodeBase, class TData>
    static CircleScrollData InitData(CircleScrollRect& circleScrollRect, AttachParentPrefabPool& attachParentPrefabPool,
                                     const std::vector<TData>& dataList,
                                     const std::function<void(TNodeBase&, const TData&)>& initDataAction, float spaceX,
                                     float spaceY, int32_t maxColumn, int32_t maxRow, CircleScrollBorder border,
                                     float safeOffset, int32_t indexID, CircleScrollAxis axis) {
        (void)maxRow;
        CircleScrollData data;
        TCell* cell = attachParentPrefabPool.GetObjectPrefabComponent<TCell>(indexID);
        Platform::RectTransform* cellRect = cell ? cell->template GetComponent<Platform::RectTransform>() : nullptr;
        Platform::GameObject* content = circleScrollRect.content.Get();
        if (!cellRect || !content) {
            Platform::EngineLog::Error("CircleScrollRectUtility: template " + std::to_string(indexID) +
                                       (cellRect ? " is fine but the list has no content" : " has no cell to lay out"));
            return data;
        }
        const Layout layout = Plan(circleScrollRect, *cellRect, static_cast<int32_t>(dataList.size()), spaceX, spaceY,
                                   maxColumn, border, axis);
        data.OffsetX = layout.offsetX;
        std::vector<std::unique_ptr<CirculateNodeBase>> nodes;
        nodes.reserve(dataList.size());
        for (size_t i = 0; i < dataList.size(); ++i) {
            auto node = std::make_unique<TNodeBase>();
            if (initDataAction) initDataAction(*node, dataList[i]);
            const Platform::Vec2 at = layout.PositionOf(static_cast<int32_t>(i));
            node->Init(&attachParentPrefabPool, indexID, at.x, at.y, content);
            nodes.push_back(std::move(node));
        }
        data.ContentLimitSizeDelta = layout.block;
        circleScrollRect.nodeInset = {std::abs(layout.pivotTerm.x), std::abs(layout.pivotTerm.y)};
        circleScrollRect.InitData(std::move(nodes), layout.contentSize, layout.cellHeight + safeOffset);
        return data;
    }

    // The arithmetic of a build, apart from the nodes.
    struct Layout {
        int32_t columns = 1;
        float offsetX = 0.0f;
        float cellWidth = 0.0f;
        float cellHeight = 0.0f;
        float spaceX = 0.0f;
        float spaceY = 0.0f;
        Platform::Vec2 pivotTerm{};  // cell size × (pivot - anchor min)
        CircleScrollBorder border;
        Platform::Vec2 block{};
        Platform::Vec2 contentSize{};
        Platform::Vec2 PositionOf(int32_t i) const {
            const int32_t col = i % columns;
            const int32_t row = i / columns;
            return {border.x + offsetX + (cellWidth + spaceX) * static_cast<float>(col) + pivotTerm.x,
                    -(cellHeight + spaceY) * static_cast<float>(row) + pivotTerm.y - border.y};
        }
    };
    static Layout Plan(const CircleScrollRect& scroll, const Platform::RectTransform& cellRect, int32_t count,
                       float spaceX, float spaceY, int32_t maxColumn, CircleScrollBorder border, CircleScrollAxis axis);
};

}  // namespace QXGame
