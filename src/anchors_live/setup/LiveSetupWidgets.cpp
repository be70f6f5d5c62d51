/*
 * Fills and builds small views that show a scene's or anchor's style tags, a scene card and a
 * match percentage. Each Build makes the child nodes and stores references to them. Each Init then
 * tests those references before use, so a layout may lack a part. SceneInfo hands its tag block to
 * the list form of LiveTagsInfo, which draws its tags from a pool and keeps them in a list until
 * the next fill or DeSpawn.
 */
#include "anchors_live/setup/LiveSetupWidgets.h"

#include <string>

#include "anchors_live/LiveModel.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/framework/UIUtility.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;

// ---- LiveTagsInfo ----

void LiveTagsInfo::Init(const std::vector<std::int32_t>& personalStyles, std::int32_t dancingStyle) {
    // The old tags go back to the pool first; otherwise a second Init would lay the new ones out
    // beside them.
    DeSpawn();
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    Platform::GameObject* row = personalTagsRow.Get();
    if (pool && row) {
        for (std::int32_t style : personalStyles) {
            PersonalTagsIcon* tag = pool->Spawn<PersonalTagsIcon>(0, row);
            // A failed spawn is skipped, so the list holds no null for the layout or DeSpawn to
            // meet.
            if (!tag) continue;
            tag->gameObject()->SetName("PersonalTag_" + std::to_string(style));
            tag->Init(style);
            _personalTagsIcons.push_back(tag);
        }
        UIUtility::Horizontal(_personalTagsIcons, TextAnchor::MiddleLeft, 10.0f);
    }
    if (DacingStyleTag* dancing = LiveTag_DacingStyleTag.Get()) dancing->Init(dancingStyle);
}

// Leaves the pooled row alone: tags spawned by the list form stay until DeSpawn or the next list
// Init.
void LiveTagsInfo::Init(std::int32_t personalStyle, std::int32_t dancingStyle) {
    if (PersonalTagsIcon* personal = PersonalStyle_PersonalTagsIcon.Get()) personal->Init(personalStyle);
    if (DacingStyleTag* dancing = LiveTag_DacingStyleTag.Get()) dancing->Init(dancingStyle);
}

void LiveTagsInfo::DeSpawn() {
    if (AttachParentPrefabPool* pool = attachParentPrefabPool.Get())
        for (PersonalTagsIcon* tag : _personalTagsIcons) pool->DeSpawn(0, tag);
    // Cleared even when the pool is gone, since the pointers must not be used after that.
    _personalTagsIcons.clear();
}

LiveTagsInfo& LiveTagsInfo::Build(Platform::GameObject& node, bool withRow, bool withSingle, bool withDancing) {
    auto& self = *node.AddComponent<LiveTagsInfo>();
    if (withRow) {
        Platform::GameObject& row = UIBuild::Node(node, "PersonalTags");
        // Wide enough for three tags: 3 * 120 plus two gaps of 10 is 380 of the 400.
        row.GetComponent<Platform::RectTransform>()->sizeDelta = {400.0f, 60.0f};
        self.personalTagsRow = row.Ref();
        auto& pool = UIBuild::Widget<AttachParentPrefabPool>(node, "Pool");
        // The first template added gets index 0, the index that Init and DeSpawn pass to the pool.
        pool.AddTemplate("PersonalTagsIcon", [](Platform::GameObject& view) {
            view.GetComponent<Platform::RectTransform>()->sizeDelta = {120.0f, 50.0f};
            PersonalTagsIcon::Build(view);
        });
        self.attachParentPrefabPool = &pool;
    }
    if (withSingle) self.PersonalStyle_PersonalTagsIcon = &PersonalTagsIcon::Build(UIBuild::Node(node, "PersonalStyle"));
    if (withDancing) self.LiveTag_DacingStyleTag = &DacingStyleTag::Build(UIBuild::Node(node, "DancingStyle"));
    return self;
}

// ---- SceneInfo ----

void SceneInfo::Init(const LiveSceneUnlockData& record) {
    const DRLiveScene* row = record.GetDRLiveScene();
    if (Platform::Text* t = nameText.Get()) t->SetText(row ? LocalizationUtils::GetString(row->LocationName, "") : "");
    if (Platform::Image* image = sceneImage.Get())
        ImageExtension::SetSprite(*image, AtlasID::LiveScene, "LiveScene_" + std::to_string(record.Id) + "_Thumbnails");
    // Without a table row the tag block still gets an empty list and style 0, which clears the
    // tags of the scene shown before. Picture and level come from the record itself and need no
    // row.
    if (LiveTagsInfo* tags = SceneTagsInfo_SceneTagsInfo.Get())
        tags->Init(row ? std::vector<std::int32_t>(row->PersonalStyle.begin(), row->PersonalStyle.end()) : std::vector<std::int32_t>(),
                   row ? row->DancingStyle : 0);
    if (Platform::Text* t = levelText.Get()) t->SetText("Lv." + std::to_string(record.Level));
}

SceneInfo& SceneInfo::Build(Platform::GameObject& node) {
    auto& self = *node.AddComponent<SceneInfo>();
    self.sceneImage = &UIBuild::Widget<Platform::Image>(node, "Picture");
    self.nameText = &UIBuild::Widget<Platform::Text>(node, "Name");
    self.levelText = &UIBuild::Widget<Platform::Text>(node, "Level");
    self.SceneTagsInfo_SceneTagsInfo = &LiveTagsInfo::Build(UIBuild::Node(node, "SceneTags"), true, false, true);
    return self;
}

// ---- LiveHotPercent ----

void LiveHotPercent::Init(std::int32_t percent) {
    if (Platform::Text* t = PercentText.Get()) t->SetText("+" + std::to_string(percent) + "%");
    // Switches the whole node, so 15 shows "+15%" while 0 hides the badge.
    gameObject()->SetActive(percent > 0);
}

LiveHotPercent& LiveHotPercent::Build(Platform::GameObject& node) {
    auto& self = *node.AddComponent<LiveHotPercent>();
    self.PercentText = &UIBuild::Widget<Platform::Text>(node, "Percent");
    // Hidden from the start, so the badge stays out of sight until an Init with a percentage above
    // 0.
    node.SetActive(false);
    return self;
}

}  // namespace QXGame
