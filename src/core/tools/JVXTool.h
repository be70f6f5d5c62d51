#pragma once
// An editor aid that labels scene objects with live text. The game build shows no such labels,
// so adding one does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

struct JVXTool {
    // Supplies the label's text each time it is drawn.
    using EditorTextContent = std::function<std::string()>;

    static void AddEditorText(QXGame::Platform::GameObject* node, const EditorTextContent& text, int32_t index,
                              int32_t fontSize, const std::function<void()>& clickAction,
                              QXGame::Platform::Vec2 anchorPosition, bool destroy) {
        (void)node, (void)text, (void)index, (void)fontSize, (void)clickAction, (void)anchorPosition, (void)destroy;
    }
};
