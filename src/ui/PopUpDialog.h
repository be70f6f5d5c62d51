#pragma once
// A dialog whose panel slides up from below the screen over a fading mask: on opening the panel
// moves from a third of the screen below to its place in 0.2 s (ease out-quint) while the mask
// fades to its alpha and the content to 1; on closing it moves to y -400 in 0.1 s while both fade
// out, then the form closes. Without a panel it opens unanimated and only CloseWithAnim(false)
// closes it.
#include <vector>

#include "platform/ui/Tween.h"
#include "platform/kernel/Vec.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class ScrollRect;
}

class PopUpDialog : public UGuiForm {
public:
    static constexpr float OpenDuration = 0.2f;
    static constexpr float CloseDuration = 0.1f;
    static constexpr float ClosedPanelY = -400.0f;

    // Set by the template (the root's children "maskBg" and "panel" when it does not).
    Platform::GameObjectRef maskBg;
    Platform::GameObjectRef panel;

    void Close() override;
    // true: the animated Close(); false: the immediate close.
    void CloseWithAnim(bool isAnim);
    virtual void OnCompleteScale();
    void OnOpenCallback() override;

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

    std::vector<Platform::ComponentRef<Platform::ScrollRect>> scrollRects;
    Platform::GraphicRaycaster* graphicRaycaster = nullptr;
    float maskBgAlpha = 0.9f;
    Platform::GameObjectRef pannelRect;
    Platform::CanvasGroup* contentCanvasGroup = nullptr;
    Platform::Vec2 startPosition;
    Platform::Sequence sequence;
};

}  // namespace QXGame
