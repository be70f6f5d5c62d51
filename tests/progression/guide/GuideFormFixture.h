/*
 * Prepares a form layer in which guide code can open its form and its pooled finger, and undoes
 * this after each test. SetUp builds on FormFixture, clears guide state, installs the hooks and
 * then registers both templates; TearDown clears the shared state before the base goes down. A
 * derived fixture that overrides either method has to call this one.
 */
#pragma once
// The form layer with the guides' own pieces: the guide form 10014, the pooled finger 10666 with
// its pool, and the guides' hooks, all reset around each test.
#include <memory>
#include <string>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/states/GameStateServices.h"
#include "core/tools/EventSystemTool.h"
#include "progression/guide/GuideHelperTool.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "ui/FormTestFixture.h"
#include "ui/UiDriver.h"

namespace QXGame::Testing {

class GuideFormFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        GuideManager::Reset();
        GuideHelperTool::Reset();
        // Installed after both resets, so the hooks start from cleared guide state.
        GuideManager::InstallHooks();
        TestForm guide(GuideManager::GuideFormId, "Guide");
        guide.registered = false;
        guide.path = std::string(GuideUI::AssetPath);
        AddForm(guide);
        GuideUI::RegisterTemplate();
        TestForm finger(FingerGuide::AssetId, "Default");
        finger.registered = false;
        finger.path = std::string(FingerGuide::AssetPath);
        AddForm(finger);
        FingerGuide::RegisterTemplate();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
    }
    void TearDown() override {
        // A static hook, so a value left by one test would still act in the next.
        UiDriver::TapLandsOn = nullptr;
        GameStateServices::Reset();
        GuideManager::Reset();
        GuideHelperTool::Reset();
        EventSystemTool::EnableEventSystem();
        // The two templates are removed by different keys: the guide by form id, the finger by
        // asset path.
        FormTemplates::Unregister(GuideManager::GuideFormId);
        Platform::PrefabRegistry::Unregister(std::string(FingerGuide::AssetPath));
        PrefabObjectPoolManager::Dispose();
        FormFixture::TearDown();
    }
};

}  // namespace QXGame::Testing
