#pragma once
// Row, column and centred-grid layouts of a handful of UI cells whose size changes with their
// data (currency cells, reward icons, tags, choices). The layouts keep no state: screens call
// them again whenever the items change. Rows and columns place only items whose own active flag
// is set; inactive items take no room and are not moved. The grid places every item.
//
//   UIUtility::Horizontal(cells, TextAnchor::MiddleRight, 10.0f, {0, 0, 20, 0});
//   UIUtility::Grid(icons, gridRect, Vec2{10, 10});
#include <cstdint>
#include <optional>
#include <vector>

#include "core/framework/UIBorder.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace QXGame {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class UIUtility {
public:
    template <class T>
    static void Horizontal(const std::vector<T*>& list, TextAnchor textAnchor, float space, UIBorder border = {}) {
        std::vector<Platform::RectTransform*> rects;
        Platform::RectTransform* parent = nullptr;
        if (!RectsOf(list, rects, parent)) return;
        Horizontal(rects, parent, textAnchor, space, border);
    }
    template <class T>
    static void Vertical(const std::vector<T*>& list, TextAnchor textAnchor, float space) {
        std::vector<Platform::RectTransform*> rects;
        Platform::RectTransform* parent = nullptr;
        if (!RectsOf(list, rects, parent)) return;
        Vertical(rects, parent, textAnchor, space);
    }
    template <class T>
    static void Grid(const std::vector<T*>& list, const Platform::RectTransform* parentRectTransform,
                     Platform::Vec2 space = {}, UIBorder border = {}, std::optional<Platform::Vec2> count = {}) {
        std::vector<Platform::RectTransform*> rects;
        Platform::RectTransform* firstParent = nullptr;
        if (!RectsOf(list, rects, firstParent)) return;
        PlaceGrid(rects, parentRectTransform, space, border, count);
    }

    static void Horizontal(const std::vector<Platform::RectTransform*>& rectTransforms,
                           const Platform::RectTransform* parentRectTransform, TextAnchor textAnchor, float space,
                           UIBorder border = {});
    static void Vertical(const std::vector<Platform::RectTransform*>& rectTransforms,
                         const Platform::RectTransform* parentRectTransform, TextAnchor textAnchor, float space);
    static void PlaceGrid(const std::vector<Platform::RectTransform*>& rectTransforms,
                          const Platform::RectTransform* parentRectTransform, Platform::Vec2 space, UIBorder border,
                          std::optional<Platform::Vec2> count);
    // Positions for centre anchors of `totalCount` cells shaped like `tempCell`, row by row, each
    // row centred on the parent's centre, the block centred vertically.
    static std::vector<Platform::Vec2> GridData(const Platform::RectTransform* parentRectTransform,
                                                const Platform::RectTransform& tempCell, int32_t totalCount,
                                                Platform::Vec2 space = {}, UIBorder border = {},
                                                std::optional<Platform::Vec2> count = {});
    // Sizes the rectangle on one axis (0 horizontal, 1 vertical) to its text's minimum (0) or
    // preferred size.
    static void ContentSize(Platform::RectTransform& rectTransform, int32_t axis,
                            Platform::ContentSizeFitter::FitMode fitMode);

private:
    template <class T>
    static bool RectsOf(const std::vector<T*>& list, std::vector<Platform::RectTransform*>& rects,
                        Platform::RectTransform*& parent) {
        if (list.empty()) return false;
        for (T* item : list)
            if (auto* r = item ? item->template GetComponent<Platform::RectTransform>() : nullptr) rects.push_back(r);
        if (rects.empty()) return false;
        Platform::GameObject* p = list.front() && list.front()->gameObject() ? list.front()->gameObject()->Parent() : nullptr;
        parent = p ? p->GetComponent<Platform::RectTransform>() : nullptr;
        return true;
    }
};

}  // namespace QXGame
