#pragma once
// The host of a form's entry buttons: put on the node they sit under, it follows the form's life
// cycle (a form child) and drives the FunctionEnterButtonBase components below it that were
// active when the form initialised: OnInit once, OnOpen and OnClose with the form.
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "progression/entry/FunctionEnterButton.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class FunctionEnterButtonGroup : public Platform::Component, public IUGUIChild {
public:
    void OnInit() override;
    void OnOpen() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose() override;

    const std::vector<FunctionEnterButtonBase*>& Entries() const { return _entries; }

private:
    std::vector<FunctionEnterButtonBase*> _entries;
};

// The star pack's entry: a form button with no behaviour of its own (the pack's form raises the
// refresh that hides it once bought).
class PromotionPackEnterButton final : public UIFunctionEnterButton {};

}  // namespace QXGame
