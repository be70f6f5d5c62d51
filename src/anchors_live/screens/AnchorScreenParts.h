#pragma once
// Pieces the anchor screens' layouts are built from: a bar, the fragment progress, the name in
// the rarity's colour and the rarity icon, each with its parts under one node.
#include <string_view>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "business/building/BusinessUIParts.h"
#include "core/data/ProxyManager.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "ui/ProgressLiner.h"

namespace QXGame::AnchorScreenParts {

using BusinessUI::BoundButton;
using BusinessUI::SetShown;
using BusinessUI::TextAt;

// The anchor the anchor forms show.
inline AnchorData* SelectedAnchor() {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    return roster ? roster->GetAnchorData(roster->GetSelectCharacter()) : nullptr;
}

// A virtual list of `size` at "List" under `parent`, scrolling one way, and its view pool at
// "Pool".
struct ListParts {
    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;
};
inline ListParts BuildList(Platform::GameObject& parent, Platform::Vec2 size, bool vertical) {
    ListParts parts;
    parts.scroll = &CircleScrollRectUtility::BuildList(Platform::UIBuild::Node(parent, "List"), size);
    parts.scroll->horizontal = !vertical;
    parts.scroll->vertical = vertical;
    parts.pool = &Platform::UIBuild::Widget<AttachParentPrefabPool>(parent, "Pool");
    return parts;
}

// A list cell's rectangle: its size, anchored at the content's top-left where the list lays it.
inline void CellRect(Platform::GameObject& view, Platform::Vec2 size) {
    auto* r = view.GetComponent<Platform::RectTransform>();
    r->sizeDelta = size;
    r->anchorMin = r->anchorMax = {0.0f, 1.0f};
}

inline ProgressLiner* BuildBar(Platform::GameObject& parent, std::string_view path) {
    Platform::GameObject& node = Platform::UIBuild::Node(parent, path);
    auto* bar = node.AddComponent<ProgressLiner>();
    bar->progressBackGround = node.Ref();
    bar->progressImage = Platform::UIBuild::Widget<Platform::Image>(node, "Bar").gameObject()->Ref();
    return bar;
}

inline AnchorUpgradeProgress* BuildUpgradeProgress(Platform::GameObject& parent, std::string_view path) {
    Platform::GameObject& node = Platform::UIBuild::Node(parent, path);
    auto* progress = node.AddComponent<AnchorUpgradeProgress>();
    progress->progress = BuildBar(node, "Progress");
    progress->text = TextAt(node, "Progress/Text");
    auto* icon = Platform::UIBuild::Node(node, "FragmentIcon").AddComponent<AnchorFragmentIcon>();
    icon->backGround = &Platform::UIBuild::Widget<Platform::Image>(node, "FragmentIcon");
    icon->icon = &Platform::UIBuild::Widget<Platform::Image>(node, "FragmentIcon/Head");
    progress->fragmentIcon = icon;
    return progress;
}

inline SetNameColor* BuildNameColor(Platform::GameObject& parent, std::string_view path) {
    auto& text = Platform::UIBuild::Widget<Platform::Text>(parent, path);
    auto* colour = text.gameObject()->AddComponent<SetNameColor>();
    colour->nameText = &text;
    return colour;
}

inline AnchorRarityInfo* BuildRarity(Platform::GameObject& parent, std::string_view path) {
    auto& image = Platform::UIBuild::Widget<Platform::Image>(parent, path);
    auto* rarity = image.gameObject()->AddComponent<AnchorRarityInfo>();
    rarity->icon = &image;
    return rarity;
}

}  // namespace QXGame::AnchorScreenParts
