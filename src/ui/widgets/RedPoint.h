#pragma once
// The badge on a button: a dot, a number, a "new" mark or an exclamation mark. Screens refresh
// it with counts from the red-point tree; a count of 0 hides it whatever the kind.
//
//   badge->Refresh(RedPointType::Num, RedPointSystem::Instance().GetRedPointCount(path));
#include <cstdint>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIText.h"

namespace QXGame {

enum class RedPointType : int32_t { None = 0, New = 1, Point = 2, Num = 3, ExclamationPoint = 4 };

class RedPoint : public Platform::Component {
public:
    // The four parts (from the layout); the number text sits in the number holder.
    Platform::GameObjectRef point;
    Platform::GameObjectRef numHolder;
    Platform::ComponentRef<Platform::Text> numText;
    Platform::GameObjectRef newMark;
    Platform::GameObjectRef exclamationPoint;

    // Hides every part, then shows the part of the kind unless num is 0; -1 shows a part without
    // a number of its own.
    void Refresh(RedPointType redPointType, int32_t num = -1);

    // What shows now (None when nothing does), and the number written for Num.
    RedPointType Shown() const { return _shown; }
    int32_t ShownNumber() const { return _number; }

private:
    RedPointType _shown = RedPointType::None;
    int32_t _number = 0;
};

}  // namespace QXGame
