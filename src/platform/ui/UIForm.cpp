/*
 * Hands the UI component's calls on a form to the logic component on the same root, and gives that
 * logic its default visible state. Each hook passes through Guarded, so an exception ends in the
 * log instead of reaching the caller. Init has to find the logic first; until then the other calls
 * run no hook.
 */
#include "platform/ui/UIForm.h"

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

// ---- UIFormLogic ----

const std::string& UIFormLogic::Name() const {
    // Static because a reference is returned: the fallback has to outlive the call.
    static const std::string kNone;
    return gameObject() ? gameObject()->Name() : kNone;
}

void UIFormLogic::SetVisible(bool visible) {
    if (!_available) {
        EngineLog::Warning("UI form '" + Name() + "' is not available.");
        return;
    }
    // An unchanged value stops here, so closing a form that a pause has already hidden does not
    // touch its root again.
    if (_visible == visible) return;
    _visible = visible;
    InternalSetVisible(visible);
}

void UIFormLogic::OnInit(const std::any&) {}
void UIFormLogic::OnRecycle() {}

void UIFormLogic::OnOpen(const std::any&) {
    _available = true;
    // Shown whatever it was left as, so a reused instance comes back on screen.
    _visible = false;
    SetVisible(true);
}

void UIFormLogic::OnClose(bool, const std::any&) {
    // Hide first: once _available is false, SetVisible only logs a warning and the root would stay
    // active.
    SetVisible(false);
    _available = false;
}

void UIFormLogic::OnPause() { SetVisible(false); }
void UIFormLogic::OnResume() { SetVisible(true); }
void UIFormLogic::OnCover() {}
void UIFormLogic::OnReveal() {}
void UIFormLogic::OnRefocus(const std::any&) {}
void UIFormLogic::OnUpdate(float, float) {}
void UIFormLogic::OnDepthChanged(int32_t, int32_t) {}

void UIFormLogic::InternalSetVisible(bool visible) {
    if (gameObject()) gameObject()->SetActive(visible);
}

// ---- UIForm ----

template <class F>
void UIForm::Guarded(const char* hook, F&& call) {
    if (!_logic) return;
    try {
        call(*_logic);
    } catch (...) {
        LogUncaughtException("UI form '" + _assetName + "' " + hook);
    }
}

bool UIForm::Init(int32_t serialId, std::string assetName, UIGroup* group, bool pauseCoveredUIForm,
                  bool isNewInstance, const std::any& userData) {
    _serialId = serialId;
    _assetName = std::move(assetName);
    _group = group;
    _depthInUIGroup = 0;
    _pauseCoveredUIForm = pauseCoveredUIForm;
    // A reused instance keeps the logic it found earlier and skips OnInit, while the id, group and
    // settings above are renewed by every Init.
    if (!isNewInstance && _logic) return true;
    _logic = gameObject() ? gameObject()->GetComponent<UIFormLogic>() : nullptr;
    if (!_logic) return false;
    // Linked before OnInit runs, so the hook can already use GetUIForm.
    _logic->_form = this;
    Guarded("OnInit", [&](UIFormLogic& l) { l.OnInit(userData); });
    return true;
}

void UIForm::Recycle() {
    // Runs before the reset, so OnRecycle can still read the serial id and depth of the opening
    // that ended.
    Guarded("OnRecycle", [](UIFormLogic& l) { l.OnRecycle(); });
    _serialId = 0;
    _depthInUIGroup = 0;
}

void UIForm::Open(const std::any& userData) {
    Guarded("OnOpen", [&](UIFormLogic& l) { l.OnOpen(userData); });
}
void UIForm::Close(bool isShutdown, const std::any& userData) {
    Guarded("OnClose", [&](UIFormLogic& l) { l.OnClose(isShutdown, userData); });
}
void UIForm::Pause() {
    Guarded("OnPause", [](UIFormLogic& l) { l.OnPause(); });
}
void UIForm::Resume() {
    Guarded("OnResume", [](UIFormLogic& l) { l.OnResume(); });
}
void UIForm::Cover() {
    Guarded("OnCover", [](UIFormLogic& l) { l.OnCover(); });
}
void UIForm::Reveal() {
    Guarded("OnReveal", [](UIFormLogic& l) { l.OnReveal(); });
}
void UIForm::Refocus(const std::any& userData) {
    Guarded("OnRefocus", [&](UIFormLogic& l) { l.OnRefocus(userData); });
}
void UIForm::Update(float elapseSeconds, float realElapseSeconds) {
    Guarded("OnUpdate", [&](UIFormLogic& l) { l.OnUpdate(elapseSeconds, realElapseSeconds); });
}
void UIForm::DepthChanged(int32_t uiGroupDepth, int32_t depthInUIGroup) {
    // Stored before the hook, so DepthInUIGroup agrees with the hook's argument.
    _depthInUIGroup = depthInUIGroup;
    Guarded("OnDepthChanged", [&](UIFormLogic& l) { l.OnDepthChanged(uiGroupDepth, depthInUIGroup); });
}

}  // namespace QXGame::Platform
