#pragma once
// Asset ids to asset paths. Forms, pooled objects, effects, toasts, sounds and music are named
// by an integer id; the asset-id table ("Assets/GameAsset/Configs/ResourcesIdentification.xml")
// says which asset path each id has. The preload reads it once; afterwards it is only read.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/framework/Singleton.h"

namespace QXGame {

namespace Platform {
class TextAsset;
}

struct ResourceIdentificationInfo {
    int32_t AssetID = 0;
    std::string AssetPath;  // begins "Assets/"
};

// Settings of the authoring tool that writes the asset-id table and the id enumeration from the
// assets under the check paths. The running game never reads it.
struct ResourceIdentificationToolSetting {
    std::string XMLFilePath = "Assets/GameAsset/Configs/ResourcesIdentification.xml";
    std::string ResourceIdentificationTypeScriptPath = "Assets/Scripts/Definition/Enum/ResourceIdentificationType.h";
    std::vector<std::string> CheckPaths{"Assets/GameAsset"};
};

class ResourceIdentificationTool : public Singleton<ResourceIdentificationTool> {
    friend class Singleton<ResourceIdentificationTool>;

public:
    static constexpr std::string_view TablePath = "Assets/GameAsset/Configs/ResourcesIdentification.xml";

    // Reads every <Resource AssetID=".." AssetPath=".."/> element at any depth, in document
    // order; a later entry of an id replaces the earlier one. Returns false (with one error
    // line) when the document does not parse or an entry lacks an attribute or has an id that
    // is not a decimal int32: the entries before it stay, and the caller must not count the
    // table as loaded.
    bool InitResourceIdentificationInfos(const Platform::TextAsset& asset);
    bool InitResourceIdentificationInfos(std::string_view xmlText);

    // The path of an id; empty, with an error line, when the table is empty ("工具没有初始化")
    // or the id is unknown ("预制体不存在: {id}").
    std::string GetAssetPathById(int32_t assetId) const;

    size_t Count() const { return _resourceIdentificationInfos.size(); }

private:
    ResourceIdentificationTool() = default;

    std::unordered_map<int32_t, ResourceIdentificationInfo> _resourceIdentificationInfos;
};

}  // namespace QXGame
