/*
 * Resets the badge completely and then switches on at most one part, recording what it showed.
 * Because the reset comes first, a count of 0 or the kind None can simply return and leave Shown()
 * at None and ShownNumber() at 0.
 */
#include "ui/widgets/RedPoint.h"

#include <string>

namespace QXGame {

namespace {
void Show(const Platform::GameObjectRef& part, bool shown) {
    if (Platform::GameObject* o = part.Get()) o->SetActive(shown);
}
}  // namespace

void RedPoint::Refresh(RedPointType redPointType, int32_t num) {
    Show(point, false);
    Show(numHolder, false);
    Show(newMark, false);
    Show(exclamationPoint, false);
    _shown = RedPointType::None;
    _number = 0;
    // Only 0 hides the badge; the default of -1 passes this test.
    if (num == 0) return;
    switch (redPointType) {
        case RedPointType::New: Show(newMark, true); break;
        case RedPointType::Point: Show(point, true); break;
        case RedPointType::Num:
            Show(numHolder, true);
            if (Platform::Text* text = numText.Get()) text->SetText(std::to_string(num));
            _number = num;
            break;
        case RedPointType::ExclamationPoint: Show(exclamationPoint, true); break;
        case RedPointType::None:
        default: return;
    }
    _shown = redPointType;
}

}  // namespace QXGame
