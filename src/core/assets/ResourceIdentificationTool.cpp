/*
 * Turns an XML table into a map from integer id to asset path and answers lookups from that map.
 * Parsing takes two passes: a walker collects the matching elements, then a loop checks each one
 * and stores it straight away. Nothing is cleared first, so a second parse merges into the result
 * of the first. Lookups depend on a parse that has stored at least one entry; until then they log
 * and return an empty path.
 */
#include "core/assets/ResourceIdentificationTool.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <pugixml.hpp>

#include "platform/kernel/Log.h"
#include "platform/resources/ResourceAsset.h"

namespace QXGame {

namespace {

using Platform::EngineLog;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Decimal int32 with an optional sign and white space around it; nothing else.
std::optional<int32_t> ParseAssetId(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    // The sign is taken off by hand because std::from_chars does not accept a leading '+'.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Insisting on a digit here refuses a second sign: "--5" would otherwise reach from_chars as
    // "-5" and come out as 5.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The whole text must be consumed: "12a" stops at the 'a' and is refused, and digits beyond
    // int64 set the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    int64_t value = negative ? -magnitude : magnitude;
    // Checked after the sign is applied, so "-2147483648" passes while "2147483648" is refused.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Collects every element named Resource at any depth, in document order.
struct ResourceWalker : pugi::xml_tree_walker {
    // Node handles point into the parsed document and are valid only while it lives.
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && std::string_view(node.name()) == "Resource") found.push_back(node);
        return true;
    }
};

}  // namespace

bool ResourceIdentificationTool::InitResourceIdentificationInfos(const Platform::TextAsset& asset) {
    return InitResourceIdentificationInfos(std::string_view(asset.Text()));
}

bool ResourceIdentificationTool::InitResourceIdentificationInfos(std::string_view xmlText) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        EngineLog::Error(fmt::format("Asset-id table does not parse: {} at offset {}", parsed.description(),
                                     parsed.offset));
        return false;
    }
    ResourceWalker walker;
    doc.traverse(walker);
    int entry = 0;
    for (const pugi::xml_node& node : walker.found) {
        ++entry;
        pugi::xml_attribute idAttr = node.attribute("AssetID");
        pugi::xml_attribute pathAttr = node.attribute("AssetPath");
        // Only a missing attribute is refused. An empty AssetPath is stored, and its lookup later
        // returns an empty string without an error line.
        if (!idAttr || !pathAttr) {
            EngineLog::Error(fmt::format("Asset-id table entry {} lacks {}", entry, !idAttr ? "AssetID" : "AssetPath"));
            return false;
        }
        std::optional<int32_t> id = ParseAssetId(idAttr.value());
        if (!id) {
            EngineLog::Error(
                fmt::format("Asset-id table entry {} has an AssetID that is not a decimal int32: '{}'", entry, idAttr.value()));
            return false;
        }
        _resourceIdentificationInfos[*id] = ResourceIdentificationInfo{*id, pathAttr.value()};
    }
    return true;
}

std::string ResourceIdentificationTool::GetAssetPathById(int32_t assetId) const {
    if (_resourceIdentificationInfos.empty()) {
        // A document that parses but holds no Resource element also leads here, since the map
        // stays empty.
        EngineLog::Error("工具没有初始化");
        return {};
    }
    auto it = _resourceIdentificationInfos.find(assetId);
    if (it == _resourceIdentificationInfos.end()) {
        EngineLog::Error(fmt::format("预制体不存在: {}", assetId));
        return {};
    }
    return it->second.AssetPath;
}

}  // namespace QXGame
