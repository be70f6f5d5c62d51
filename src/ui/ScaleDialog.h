#pragma once
// A dialog whose panel pops open by scale: 0.6 to 1 in 0.2 s (ease out-back) on opening, with
// input to the dialog off and its scroll views still until the pop ends; 1 to 0.6 in 0.1 s
// (linear) on closing, then the form closes. The opening callback of the bag runs when the pop
// ends, not when the form opens.
#include <vector>

#include "platform/ui/Tween.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class ScrollRect;
}

class ScaleDialog : public UGuiForm {
public:
    static constexpr float OpenDuration = 0.2f;
    static constexpr float CloseDuration = 0.1f;
    static constexpr float HiddenScale = 0.6f;

    // The dialog body; the template sets it (the root's child "panel" when it does not).
    Platform::GameObjectRef panel;

    // Shrinks the panel, then closes the form; at most once per opening.
    void Close() override;
    // The end of the opening pop: scroll views and input back on, the bag's open callback.
    virtual void OnCompleteScale();

    // What a dialog template starts from: a dimmed full-screen "Background" button bound as
    // "Background", the "panel" (set as the dialog body) and its "Close" button bound as
    // "Close". The form registers what the two bindings do. Returns the panel.
    static Platform::GameObject& BuildFrame(Platform::GameObject& root, ScaleDialog& form);
    void OnOpenCallback() override;

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

    std::vector<Platform::ComponentRef<Platform::ScrollRect>> scrollRects;
    Platform::GraphicRaycaster* graphicRaycaster = nullptr;
    bool hasClickedClose = false;
    Platform::Sequence sequence;
};

}  // namespace QXGame
