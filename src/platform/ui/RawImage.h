#pragma once
// Textures made at run time (a video player's picture) and the widgets that show them: the raw
// image, and the aspect-ratio keeper that fits an element to a picture's proportions. Nothing
// is drawn; the records say what would be.
#include <cstdint>
#include <memory>

#include "platform/ui/Graphic.h"

namespace QXGame::Platform {

struct RenderTexture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<RenderTexture> texture;
};

class AspectRatioFitter : public Component {
public:
    enum class AspectMode { None = 0, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    // Width divided by height.
    float aspectRatio = 1.0f;
};

}  // namespace QXGame::Platform
