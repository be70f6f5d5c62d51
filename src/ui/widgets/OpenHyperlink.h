#pragma once
// Clickable links in a rich text: a tap on the text opens the address of the link under the
// pointer ("<link=\"https://...\">terms</link>") in the browser. A tap outside every link does
// nothing; a link whose address is not an absolute http or https address is not opened.
#include <string>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

class OpenHyperlink : public Platform::Component, public Platform::IPointerClickHandler {
public:
    void OnPointerClick(Platform::GameObject& pressed) override;
    // The address opened by the last tap that hit a link (empty when none did).
    const std::string& LastLink() const { return _lastLink; }

protected:
    void Start() override;

private:
    Platform::ComponentRef<Platform::Text> m_TextMeshPro;
    std::string _lastLink;
};

}  // namespace QXGame
