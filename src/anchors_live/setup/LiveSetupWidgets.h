#pragma once
// Views the broadcast set-up forms share: the style-tag row of a scene or an anchor
// (LiveTagsInfo), the scene card's info block (SceneInfo) and the "+N%" match badge
// (LiveHotPercent). Each has a Build that makes its nodes under a layout node.
#include <cstdint>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"

namespace QXGame {

class PersonalTagsIcon;
class DacingStyleTag;
struct LiveSceneUnlockData;

// A row of personal-style tags and, when the layout has one, the dancing-style tag.
class LiveTagsInfo : public Platform::Component {
public:
    // Optional: a layout may leave it out.
    Platform::ComponentRef<DacingStyleTag> LiveTag_DacingStyleTag;
    // The single tag of the one-style form.
    Platform::ComponentRef<PersonalTagsIcon> PersonalStyle_PersonalTagsIcon;
    // Template 0 is a personal-style tag.
    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::GameObjectRef personalTagsRow;

    // The list form: one spawned tag per style, laid out left to right, 10 apart.
    void Init(const std::vector<std::int32_t>& personalStyles, std::int32_t dancingStyle);
    // The one-style form (the anchor picker).
    void Init(std::int32_t personalStyle, std::int32_t dancingStyle);
    void DeSpawn();
    const std::vector<PersonalTagsIcon*>& PersonalTags() const { return _personalTagsIcons; }

    // withRow: the pooled row of the list form; withSingle: the one-style tag.
    static LiveTagsInfo& Build(Platform::GameObject& node, bool withRow, bool withSingle, bool withDancing);

protected:
    void OnDestroy() override { _personalTagsIcons.clear(); }

private:
    std::vector<PersonalTagsIcon*> _personalTagsIcons;
};

// The scene's name, picture, tags and level.
class SceneInfo : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> nameText;
    Platform::ComponentRef<Platform::Image> sceneImage;
    Platform::ComponentRef<LiveTagsInfo> SceneTagsInfo_SceneTagsInfo;
    Platform::ComponentRef<Platform::Text> levelText;

    void Init(const LiveSceneUnlockData& record);
    static SceneInfo& Build(Platform::GameObject& node);
};

// "+N%": shown only for a match above 0.
class LiveHotPercent : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> PercentText;
    void Init(std::int32_t percent);
    static LiveHotPercent& Build(Platform::GameObject& node);
};

}  // namespace QXGame
