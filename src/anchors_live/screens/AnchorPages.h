#pragma once
// The Upgrade and Skill pages of the anchor detail form. The upgrade page shows the price of the
// next level (fragments with their bar, experience held over needed), the skill the next level
// brings and the upgrade button, which levels the anchor up or sends the player to the shortfall
// dialog. The skill page lists every skill of the anchor with its icon, description and, for
// skills not reached yet, the level that unlocks it. Both follow the selected anchor.
#include <cstdint>

#include "anchors_live/skills/AnchorSkillData.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
class RectTransform;
}  // namespace Platform

struct AnchorData;
class AnchorSingleDataShowPanel;
class AnchorUpgradeProgress;
class UIGray;

class AnchorUpgradeUI : public Platform::Component, public IUniversalISelectTabPanel {
public:
    static constexpr std::int32_t UpgradeSoundId = 82004;
    static constexpr std::int32_t NextSkillTextKey = 28;
    static constexpr std::int32_t LevelUpToastKey = 48;
    static constexpr float SkillPageHeight = 400.0f;
    static constexpr float PlainPageHeight = 350.0f;

    Platform::Button* upgradeButton = nullptr;
    UIGray* upgradeGray = nullptr;
    AnchorUpgradeProgress* progress = nullptr;
    Platform::Text* currentLevelText = nullptr;
    Platform::Text* nextLevelText = nullptr;
    RedPoint* buttonRedPoint = nullptr;
    Platform::Text* expText = nullptr;
    Platform::Text* nextSkillText = nullptr;
    Platform::RectTransform* pagePanel = nullptr;
    Platform::GameObjectRef toastParent;
    Platform::GameObjectRef maxLevelBlock;
    Platform::GameObjectRef levelBlock;
    Platform::GameObjectRef upgradeBlock;
    AnchorSingleDataShowPanel* dataPanel = nullptr;

    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;
    void Init();
    void ResetDefault();
    void RefreshUI();
    void RefreshUpgradeProgressUI();
    void RefreshRedPoint(std::int32_t count);
    void OnClickUpgradeButton();
    // The page's layout under `node`; its button is bound on the form's root.
    static AnchorUpgradeUI* Build(Platform::GameObject& root, Platform::GameObject& node);

    // The row of the next level; none at the top level.
    const DRAnchorUpgrade* NextRow() const { return drUpgrade; }

private:
    AnchorData* anchorData = nullptr;
    const DRAnchorUpgrade* drUpgrade = nullptr;
    std::int32_t _listenedId = 0;
    Platform::Sequence sequence;
};

class AnchorSkillShowNode : public Platform::Component, public IObjectPrefab {
public:
    Platform::Text* descriptionText = nullptr;
    Platform::Text* levelText = nullptr;
    Platform::GameObjectRef lockOverlay;
    Platform::Image* icon = nullptr;

    void Spawn() override { gameObject()->SetActive(true); }
    void DeSpawn() override { gameObject()->SetActive(false); }
    void Init(const AnchorSkillData& skillData, const AnchorData& anchorData);
};

class AnchorSkillShowPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    class CirculateNode : public CirculateNodeBase {
    public:
        AnchorSkillData data{nullptr};
        AnchorData* anchor = nullptr;
        void CustomSpawnNode() override;
    };

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;

    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;
    void Init();
    void ResetDefault();
    std::vector<AnchorSkillShowNode*> Nodes() const;
    static AnchorSkillShowPanel* Build(Platform::GameObject& node);

private:
    AnchorData* anchorData = nullptr;
};

}  // namespace QXGame
