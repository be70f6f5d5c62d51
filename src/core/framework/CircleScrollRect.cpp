#include "core/framework/CircleScrollRect.h"

#include "platform/ui/UIBuild.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIBuild.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;

// ---- CirculateNodeBase ----

void CirculateNodeBase::Init(AttachParentPrefabPool* pool, int32_t indexID, float anchorPositionX,
                             float anchorPositionY, GameObject* parent) {
    _attachParentPrefabPool = pool;
    _indexID = indexID;
    AnchorPositionX = anchorPositionX;
    AnchorPositionY = anchorPositionY;
    _parentTransform = parent;
}

void CirculateNodeBase::CheckBorder(float topBorder, float bottomBorder, float leftBorder, float rightBorder) {
    const float ay = std::abs(AnchorPositionY);
    const float ax = std::abs(AnchorPositionX);
    if (ay < topBorder || ay > bottomBorder || ax < leftBorder || ax > rightBorder)
        DeSpawnNode();
    else
        SpawnNode();
}

void CirculateNodeBase::SpawnNode() {
    if (_objectPrefab || !_attachParentPrefabPool) return;
    GameObject* parent = _parentTransform.Get();
    if (!parent) return;
    _objectPrefab = _attachParentPrefabPool->Spawn<IObjectPrefab>(_indexID, parent);
    if (!_objectPrefab) return;
    auto* view = dynamic_cast<Platform::Component*>(_objectPrefab);
    _nodeRect = view ? view->GetComponent<RectTransform>() : nullptr;
    if (view) Platform::SetAnchoredPosition(*view->gameObject(), {AnchorPositionX, AnchorPositionY});
    CustomSpawnNode();
}

void CirculateNodeBase::DeSpawnNode() {
    if (!_objectPrefab) return;
    IObjectPrefab* view = _objectPrefab;
    _objectPrefab = nullptr;
    _nodeRect = nullptr;
    if (_attachParentPrefabPool) _attachParentPrefabPool->DeSpawn(_indexID, view);
}

// ---- CircleScrollRect ----

RectTransform* CircleScrollRect::SelfRectTransform() const { return GetComponent<RectTransform>(); }

float CircleScrollRect::TopBorder() const { return ContentPosition().y - _offset; }

float CircleScrollRect::BottomBorder() const {
    const RectTransform* self = SelfRectTransform();
    return ContentPosition().y + (self ? self->Size().y : 0.0f) + _offset;
}

float CircleScrollRect::LeftBorder() const { return -ContentPosition().x - _offset; }

float CircleScrollRect::RightBorder() const {
    const RectTransform* self = SelfRectTransform();
    return (self ? self->Size().x : 0.0f) - ContentPosition().x + _offset;
}

void CircleScrollRect::InitData(std::vector<std::unique_ptr<CirculateNodeBase>> nodes, Vec2 contentSizeDelta,
                                float offset) {
    // A second build without DeSpawn would leave the old views out and listen twice.
    if (!_circulateNodeBases.empty() || _valueChangedListener) DeSpawn();
    _circulateNodeBases = std::move(nodes);
    _offset = offset;
    _shown.clear();
    Classify();
    if (GameObject* c = content.Get())
        if (auto* rect = c->GetComponent<RectTransform>()) {
            // Width and height with the current anchors: the stretch between them stays.
            const Vec2 stretch = rect->Size() - rect->sizeDelta;
            rect->sizeDelta = contentSizeDelta - stretch;
        }
    // A list built again shorter while scrolled down keeps its place as far as the content goes.
    SetContentPosition(ContentPosition());
    Platform::ComponentRef<CircleScrollRect> self(this);
    _valueChangedListener = onValueChanged.AddListener([self](Vec2) {
        if (CircleScrollRect* s = self.Get()) s->OnValueChanged();
    });
    Pass(true);
    IsDraging = false;
}

void CircleScrollRect::Classify() {
    // Lists built by the layout builder run down (or right) in data order; a list handed in
    // otherwise is checked node by node on every pass.
    _order = Order::Y;
    _keys.clear();
    _keys.reserve(_circulateNodeBases.size());
    for (const auto& node : _circulateNodeBases) _keys.push_back(std::abs(node->AnchorPositionY_Public()));
    if (!std::is_sorted(_keys.begin(), _keys.end())) {
        _order = Order::X;
        for (size_t i = 0; i < _keys.size(); ++i) _keys[i] = std::abs(_circulateNodeBases[i]->AnchorPositionX_Public());
        if (!std::is_sorted(_keys.begin(), _keys.end())) {
            _order = Order::None;
            _keys.clear();
        }
    }
    // A list whose rows all share one line (a single row of a vertical list) gains nothing from
    // the search along y; the x order serves it.
    if (_order == Order::Y && !_keys.empty() && _keys.front() == _keys.back() && _circulateNodeBases.size() > 1) {
        std::vector<float> xs;
        for (const auto& node : _circulateNodeBases) xs.push_back(std::abs(node->AnchorPositionX_Public()));
        if (std::is_sorted(xs.begin(), xs.end())) {
            _order = Order::X;
            _keys = std::move(xs);
        }
    }
}

void CircleScrollRect::OnValueChanged() { Pass(false); }

void CircleScrollRect::Pass(bool everyNode) {
    const float top = TopBorder(), bottom = BottomBorder(), left = LeftBorder(), right = RightBorder();
    const Vec2 now = ContentPosition();
    // Nodes are visited from the side rows leave by toward the side they come in by, so a row
    // going out hands its view to a row coming in within the same pass instead of a new copy
    // being made: in list order while scrolling down (or right), backwards while scrolling back.
    const bool back = now.y < _lastPassPosition.y || now.x > _lastPassPosition.x;
    _lastPassPosition = now;
    const size_t n = _circulateNodeBases.size();

    // The nodes to ask: every node, or (positions ordered along the scroll) those with a view
    // and those whose line lies in the window. A node outside both has no view and stays so.
    _candidates.clear();
    if (everyNode || _order == Order::None) {
        for (size_t i = 0; i < n; ++i) _candidates.push_back(i);
    } else {
        const float lo = _order == Order::Y ? top : left;
        const float hi = _order == Order::Y ? bottom : right;
        const size_t from = static_cast<size_t>(std::lower_bound(_keys.begin(), _keys.end(), lo) - _keys.begin());
        const size_t to = static_cast<size_t>(std::upper_bound(_keys.begin(), _keys.end(), hi) - _keys.begin());
        size_t s = 0;
        while (s < _shown.size() && _shown[s] < from) _candidates.push_back(_shown[s++]);
        for (size_t i = from; i < to; ++i) _candidates.push_back(i);
        while (s < _shown.size() && _shown[s] < to) ++s;
        while (s < _shown.size()) _candidates.push_back(_shown[s++]);
    }
    _shown.clear();
    auto visit = [&](size_t i) {
        CirculateNodeBase& node = *_circulateNodeBases[i];
        node.CheckBorder(top, bottom, left, right);
        if (node.ObjectPrefab()) _shown.push_back(i);
    };
    if (back) {
        for (auto it = _candidates.rbegin(); it != _candidates.rend(); ++it) visit(*it);
        std::reverse(_shown.begin(), _shown.end());
    } else {
        for (size_t i : _candidates) visit(i);
    }
}

void CircleScrollRect::RefreshNodes() { Pass(true); }

void CircleScrollRect::DeSpawn() {
    if (_valueChangedListener) onValueChanged.RemoveListener(_valueChangedListener);
    _valueChangedListener = 0;
    for (const auto& node : _circulateNodeBases) node->DeSpawnNode();
    _circulateNodeBases.clear();
    _shown.clear();
    _keys.clear();
}

int32_t CircleScrollRect::ShownCount() const {
    int32_t n = 0;
    for (size_t i : _shown) n += _circulateNodeBases[i]->ObjectPrefab() ? 1 : 0;
    return n;
}

void CircleScrollRect::JumpToIndex(int32_t index) {
    if (_circulateNodeBases.empty()) return;
    index = std::clamp(index, 0, static_cast<int32_t>(_circulateNodeBases.size()) - 1);
    const CirculateNodeBase& node = *_circulateNodeBases[static_cast<size_t>(index)];
    StopMovement();
    // The node's cell edge at the window's edge: its position less the pivot's inset in the cell.
    const float top = std::abs(node.AnchorPositionY_Public()) - nodeInset.y;
    const float left = std::abs(node.AnchorPositionX_Public()) - nodeInset.x;
    const Vec2 now = ContentPosition();
    SetContentPosition({vertical ? now.x : -left, vertical ? top : now.y});
    // Moving fired the pass already unless the content was there: make sure either way.
    RefreshNodes();
}

void CircleScrollRect::OnBeginDrag(GameObject& pressed) {
    ScrollRect::OnBeginDrag(pressed);
    IsDraging = true;
    BeginDragEvent.Invoke();
}

void CircleScrollRect::OnEndDrag(GameObject& pressed) {
    ScrollRect::OnEndDrag(pressed);
    IsDraging = false;
    EndDragEvent.Invoke();
}

void CircleScrollRect::LateUpdate() {
    const Platform::Vec3 s = gameObject()->LossyScale();
    // A list under a zero-scaled parent (the pool, a closed panel) is left alone.
    if (s.x * s.x + s.y * s.y + s.z * s.z < 1e-10f) return;
    ScrollRect::LateUpdate();
}

// ---- CircleScrollRectUtility ----

CircleScrollRectUtility::Layout CircleScrollRectUtility::Plan(const CircleScrollRect& scroll, const RectTransform& cellRect,
                                                              int32_t count, float spaceX, float spaceY,
                                                              int32_t maxColumn, CircleScrollBorder border,
                                                              CircleScrollAxis axis) {
    Layout l;
    const Platform::Rect r = cellRect.GetRect();
    l.cellWidth = r.width;
    l.cellHeight = r.height;
    l.spaceX = spaceX;
    l.spaceY = spaceY;
    l.border = border;
    l.pivotTerm = {r.width * (cellRect.pivot.x - cellRect.anchorMin.x), r.height * (cellRect.pivot.y - cellRect.anchorMin.y)};
    const GameObject* viewport = scroll.viewport.Get();
    const RectTransform* viewRect = viewport ? viewport->GetComponent<RectTransform>() : scroll.SelfRectTransform();
    const float vw = viewRect ? viewRect->Size().x : 0.0f;

    int32_t columns = maxColumn;
    if (axis == CircleScrollAxis::Vertical && maxColumn == 0) {
        const float divisor = l.cellWidth + spaceX + border.x + border.z;
        // A cell of no width (or gaps that eat it) cannot be divided by: one column.
        columns = divisor > 0.0f ? static_cast<int32_t>((vw + spaceX + border.x + border.z) / divisor) : 1;
        if (columns < 1) columns = 1;
        l.offsetX = (vw - ((l.cellWidth + spaceX) * static_cast<float>(columns) - spaceX)) * 0.5f;
    } else if (axis == CircleScrollAxis::Horizontal) {
        columns = count;
    }
    l.columns = columns > 1 ? columns : 1;

    const int32_t n = count;
    const float width = (l.cellWidth + spaceX) * static_cast<float>(std::min(n, l.columns)) - spaceX;
    const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(l.columns));
    const float height = rows * (l.cellHeight + spaceY) - spaceY;
    l.block = {width, height};
    l.contentSize = {std::abs(border.x + border.z + width), std::abs(border.y + border.w + height)};
    return l;
}

CircleScrollRect& CircleScrollRectUtility::BuildList(Platform::GameObject& list, Platform::Vec2 size) {
    list.GetComponent<Platform::RectTransform>()->sizeDelta = size;
    auto* scroll = list.AddComponent<CircleScrollRect>();
    Platform::GameObject& content = Platform::UIBuild::Node(list, "Content");
    auto* c = content.GetComponent<Platform::RectTransform>();
    c->anchorMin = c->anchorMax = {0.0f, 1.0f};
    c->pivot = {0.0f, 1.0f};
    // The content starts at the window's top-left corner: left where the node was made (the
    // window's centre), a vertical list would run half a window to the right.
    c->SetAnchoredPosition({});
    scroll->content = content.Ref();
    scroll->viewport = list.Ref();
    return *scroll;
}

}  // namespace QXGame
