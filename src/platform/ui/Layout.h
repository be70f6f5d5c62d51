#pragma once
// The layout rebuild a screen can force: a content-size fitter sizes its element to what its
// content asks for (here: the Text on the same object), and canvases count their forced updates.
// Nothing else lays out by itself; the game's layout helpers place rows and grids explicitly.
#include "platform/kernel/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace QXGame::Platform {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sizes the rectangle on the fitted axes to the Text's preferred size.
    void SetLayout() {
        ++_rebuilds;
        auto* rect = GetComponent<RectTransform>();
        const auto* text = GetComponent<Text>();
        if (!rect || !text) return;
        if (horizontalFit != FitMode::Unconstrained) rect->sizeDelta.x = text->PreferredWidth();
        if (verticalFit != FitMode::Unconstrained) rect->sizeDelta.y = text->PreferredHeightForWidth(rect->Size().x);
    }
    int RebuildCount() const { return _rebuilds; }

private:
    int _rebuilds = 0;
};

struct LayoutRebuilder {
    // The fitter on the element's object rebuilds at once.
    static void ForceRebuildLayoutImmediate(RectTransform& rect) {
        if (auto* fitter = rect.GetComponent<ContentSizeFitter>()) fitter->SetLayout();
    }
};

struct CanvasUpdates {
    static void ForceUpdateCanvases() { ++count; }
    static inline int count = 0;
};

}  // namespace QXGame::Platform
