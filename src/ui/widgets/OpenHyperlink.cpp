/*
 * Turns a tap on a text into a browser page by asking which link lies under the pointer and using
 * that index in the list parsed from the same text, so both calls must number the links alike.
 */
#include "ui/widgets/OpenHyperlink.h"

#include <vector>

#include "platform/ui/InputRouting.h"
#include "platform/ui/TextLinks.h"
#include "ui/widgets/WebPage.h"

namespace QXGame {

void OpenHyperlink::Start() { m_TextMeshPro = GetComponent<Platform::Text>(); }

void OpenHyperlink::OnPointerClick(Platform::GameObject&) {
    _lastLink.clear();
    Platform::Text* text = m_TextMeshPro.Get();
    // Covers a tap that comes before Start has filled the reference.
    if (!text) text = GetComponent<Platform::Text>();
    const Platform::PointerState* pointer = Platform::PointerState::Current();
    if (!text || !pointer) return;
    const int index = Platform::TextLinks::FindIntersectingLink(*text, pointer->Position());
    if (index < 0) return;
    const std::vector<Platform::TextLink> links = Platform::TextLinks::Parse(text->GetText());
    _lastLink = links[static_cast<size_t>(index)].id;
    WebPage::Open(_lastLink);
}

}  // namespace QXGame
