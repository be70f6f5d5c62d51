/*
 * Answers questions about the UI by reading the groups of the installed UI component at the moment
 * of the call, with nothing cached. A missing component, group or canvas rectangle counts as zero
 * or an empty list.
 */
#include "ui/UIHelper.h"

#include "platform/framework/GameEntry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIComponent.h"
#include "tables/Constant.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace {

int32_t GroupCount(std::string_view name) {
    if (!GameEntry::UI) return 0;
    const Platform::UIGroup* group = GameEntry::UI->GetUIGroup(name);
    return group ? group->UIFormCount() : 0;
}

Platform::Vec2 CanvasSize() {
    if (!GameEntry::UI || !GameEntry::UI->InstanceRoot()) return {};
    const auto* rect = GameEntry::UI->InstanceRoot()->GetComponent<Platform::RectTransform>();
    return rect ? rect->Size() : Platform::Vec2{};
}

}  // namespace

bool UIHelper::IsMainForm() {
    if (!GameEntry::UI) return true;
    // Loading forms count in any group, so the answer is already false between the request for a
    // form and its arrival.
    return GameEntry::UI->LoadingUIFormCount() == 0 && GroupCount(Constant::UIGroup::Dialog) == 0;
}

bool UIHelper::CanShowBottomFunctionBar() { return GroupCount(Constant::UIGroup::Default) > 0; }

std::vector<UGuiForm*> UIHelper::GetCurrentOpenUIForm(std::string_view GroupName) {
    std::vector<UGuiForm*> out;
    if (!GameEntry::UI) return out;
    const Platform::UIGroup* group = GameEntry::UI->GetUIGroup(GroupName);
    if (!group) return out;
    // Forms whose logic is not a UGuiForm are left out, so the list can be shorter than the
    // group's form count.
    for (Platform::UIForm* f : group->GetAllUIForms())
        if (auto* form = f->LogicAs<UGuiForm>()) out.push_back(form);
    return out;
}

float UIHelper::ScreenUIWidth() { return CanvasSize().x; }

float UIHelper::ScreenUIHeight() { return CanvasSize().y; }

}  // namespace QXGame
