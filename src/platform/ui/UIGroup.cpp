/*
 * Keeps one layer's forms in a list, top first, and turns changes of that list into cover, pause
 * and depth hooks. Adding, removing and refocusing edit the list and raise _version; they leave
 * the remaining forms alone until Refresh is called. Hooks may re-enter the group, so the loops
 * that call them walk a copy of the list, and Refresh compares versions to notice that its copy is
 * out of date.
 */
#include "platform/ui/UIGroup.h"

#include <algorithm>

namespace QXGame::Platform {

UIGroup::UIGroup(std::string name, int32_t depth, GameObjectRef root)
    : _name(std::move(name)), _depth(depth), _root(root) {}

void UIGroup::SetDepth(int32_t depth) {
    if (_depth == depth) return;
    _depth = depth;
    Refresh();
}

void UIGroup::SetPause(bool pause) {
    if (_pause == pause) return;
    _pause = pause;
    Refresh();
}

std::vector<UIForm*> UIGroup::Forms() const {
    std::vector<UIForm*> out;
    for (const auto& info : _infos)
        if (UIForm* f = info->form.Get()) out.push_back(f);
    return out;
}

UIForm* UIGroup::CurrentUIForm() const {
    const auto forms = Forms();
    return forms.empty() ? nullptr : forms.front();
}

UIForm* UIGroup::GetUIForm(int32_t serialId) const {
    for (UIForm* f : Forms())
        if (f->SerialId() == serialId) return f;
    return nullptr;
}

UIForm* UIGroup::GetUIForm(std::string_view assetName) const {
    for (UIForm* f : Forms())
        if (f->UIFormAssetName() == assetName) return f;
    return nullptr;
}

std::vector<UIForm*> UIGroup::GetUIForms(std::string_view assetName) const {
    std::vector<UIForm*> out;
    for (UIForm* f : Forms())
        if (f->UIFormAssetName() == assetName) out.push_back(f);
    return out;
}

// The null test matters: a destroyed form's reference also reads as null, so Find(nullptr) could
// match a dead entry.
bool UIGroup::Contains(const UIForm* form) const { return form && Find(form) != nullptr; }

std::shared_ptr<UIGroup::Info> UIGroup::Find(const UIForm* form) const {
    for (const auto& info : _infos)
        if (info->form.Get() == form) return info;
    return nullptr;
}

// The new entry starts out as paused and covered, so the next Refresh sends the top form both
// OnResume and OnReveal.
void UIGroup::AddUIForm(UIForm& form) {
    auto info = std::make_shared<Info>();
    info->form = &form;
    info->serialId = form.SerialId();
    info->assetName = form.UIFormAssetName();
    _infos.insert(_infos.begin(), std::move(info));
    ++_version;
}

bool UIGroup::RemoveUIForm(UIForm& form) {
    std::shared_ptr<Info> info = Find(&form);
    if (!info) return false;
    const uint64_t version = _version;
    if (!info->covered) {
        // The flag is set before the hook, so a hook that removes the same form again does not get
        // a second OnCover.
        info->covered = true;
        form.Cover();
    }
    if (!info->paused) {
        info->paused = true;
        form.Pause();
    }
    // The hooks above may have taken it out already (a form closing itself).
    if (version == _version || Find(&form)) {
        std::erase(_infos, info);
        ++_version;
    }
    return true;
}

bool UIGroup::RefocusUIForm(UIForm& form) {
    std::shared_ptr<Info> info = Find(&form);
    if (!info) return false;
    std::erase(_infos, info);
    _infos.insert(_infos.begin(), info);
    ++_version;
    return true;
}

// Example: A on top, B opened with pauseCoveredUIForm, C at the bottom. The depths sent are 3, 2
// and 1. A is resumed and revealed, B is resumed but covered, and C is covered and paused. Only a
// flag that changes calls its hook, so a second Refresh with the same order sends depths alone.
void UIGroup::Refresh() {
    const uint64_t version = _version;
    const std::vector<std::shared_ptr<Info>> infos = _infos;
    bool pause = _pause;
    bool cover = false;
    // Destroyed forms are left out of the count, as the loop skips them too; the places stay
    // without gaps and the bottom form gets 1.
    int32_t depth = static_cast<int32_t>(std::count_if(infos.begin(), infos.end(), [](const auto& i) {
        return i->form.IsAlive();
    }));
    for (const auto& info : infos) {
        UIForm* form = info->form.Get();
        if (!form) continue;
        // A hook that opens, closes or moves a form has refreshed the group itself.
        auto changed = [&] { return _version != version; };
        form->DepthChanged(_depth, depth--);
        if (changed()) return;
        if (pause) {
            if (!info->covered) {
                info->covered = true;
                form->Cover();
                if (changed()) return;
            }
            if (!info->paused) {
                info->paused = true;
                form->Pause();
                if (changed()) return;
            }
            continue;
        }
        if (info->paused) {
            info->paused = false;
            form->Resume();
            if (changed()) return;
        }
        // Set after the form's own pause check, so it affects the forms below and not this one.
        if (form->PauseCoveredUIForm()) pause = true;
        if (cover) {
            if (!info->covered) {
                info->covered = true;
                form->Cover();
                if (changed()) return;
            }
        } else {
            if (info->covered) {
                info->covered = false;
                form->Reveal();
                if (changed()) return;
            }
            cover = true;
        }
    }
}

void UIGroup::Update(float elapseSeconds, float realElapseSeconds) {
    const std::vector<std::shared_ptr<Info>> infos = _infos;
    for (const auto& info : infos) {
        // Refresh spreads a pause downwards, so the first paused entry ends the walk; in a paused
        // group no form is updated.
        if (info->paused) break;
        if (std::find(_infos.begin(), _infos.end(), info) == _infos.end()) continue;  // closed meanwhile
        if (UIForm* form = info->form.Get()) form->Update(elapseSeconds, realElapseSeconds);
    }
}

std::vector<std::pair<int32_t, std::string>> UIGroup::DropDestroyed() {
    std::vector<std::pair<int32_t, std::string>> dropped;
    // The id and asset name come from the entry's own copies, since the form that held them is
    // gone.
    for (const auto& info : _infos)
        if (!info->form.IsAlive()) dropped.emplace_back(info->serialId, info->assetName);
    if (dropped.empty()) return dropped;
    std::erase_if(_infos, [](const auto& i) { return !i->form.IsAlive(); });
    ++_version;
    return dropped;
}

}  // namespace QXGame::Platform
