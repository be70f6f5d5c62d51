/*
 * Turns the bytes of a configuration asset into name and value pairs in a ConfigStore. ReadData
 * picks the form by the end of the asset name and hands the byte range to one of two ParseData
 * overloads, text or binary. Both add entries one at a time and stop at the first bad or duplicate
 * one, without taking back those already added.
 */
#include "tables/CsvConfigHelper.h"

#include <vector>

#include <fmt/format.h>

#include "tables/BinaryReader.h"
#include "tables/TableCodec.h"

namespace QXGame {

bool CsvConfigHelper::ReadData(Platform::ConfigStore& configManager, std::string_view configAssetName,
                               std::span<const std::uint8_t> configAsset, void* userData, std::string& error) {
    return ReadData(configManager, configAssetName, configAsset, 0, configAsset.size(), userData, error);
}

bool CsvConfigHelper::ReadData(Platform::ConfigStore& configManager, std::string_view configAssetName,
                               std::span<const std::uint8_t> configBytes, std::size_t startIndex, std::size_t length,
                               void* userData, std::string& error) {
    // The first test keeps the subtraction from wrapping, and subtracting avoids a sum that could
    // overflow. With 10 bytes and startIndex 4, a length of 6 passes and 7 fails.
    if (startIndex > configBytes.size() || length > configBytes.size() - startIndex) {
        error = "the byte range lies outside the configuration data";
        return false;
    }
    // The size test comes first because a shorter name would wrap the position given to substr.
    // The match is case-sensitive.
    bool binary = configAssetName.size() >= BytesAssetExtension.size() &&
                  configAssetName.substr(configAssetName.size() - BytesAssetExtension.size()) == BytesAssetExtension;
    if (binary) return ParseData(configManager, configBytes, startIndex, length, userData, error);
    std::string_view text(reinterpret_cast<const char*>(configBytes.data()) + startIndex, length);
    return ParseData(configManager, text, userData, error);
}

bool CsvConfigHelper::ParseData(Platform::ConfigStore& configManager, std::string_view configString, void*,
                                std::string& error) {
    bool ok = true;
    // Returning true goes on to the next line and false ends the walk; ok carries the outcome out
    // of the lambda.
    TableCodec::ForEachLine(configString, [&](std::string_view row, int number) {
        if (row.empty() || row.front() == '#') return true;
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        // Empty fields are kept, so 1||Speed|5 gives four fields and adds Speed with the value 5.
        while (true) {
            std::size_t end = row.find(ColumnSplitSeparator, start);
            fields.push_back(row.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + ColumnSplitSeparator.size();
        }
        if (static_cast<int>(fields.size()) != ColumnCount) {
            error = fmt::format("row {} has {} fields; a configuration row has {}", number, fields.size(), ColumnCount);
            ok = false;
            return false;
        }
        if (!configManager.AddConfig(std::string(fields[2]), std::string(fields[3]))) {
            error = fmt::format("row {}: the configuration name '{}' is already defined", number, fields[2]);
            ok = false;
            return false;
        }
        return true;
    });
    return ok;
}

bool CsvConfigHelper::ParseData(Platform::ConfigStore& configManager, std::span<const std::uint8_t> configBytes,
                                std::size_t startIndex, std::size_t length, void*, std::string& error) {
    // Checked again because this overload is public and can be called without ReadData.
    if (startIndex > configBytes.size() || length > configBytes.size() - startIndex) {
        error = "the byte range lies outside the configuration data";
        return false;
    }
    ByteReader reader(configBytes.data() + startIndex, length);
    while (!reader.AtEnd()) {
        std::string name, value;
        // Both reads must succeed before anything is added, so half a pair never reaches the
        // store.
        if (!reader.ReadString(name) || !reader.ReadString(value)) {
            error = "bad configuration entry: " + reader.Error();
            return false;
        }
        if (!configManager.AddConfig(name, std::move(value))) {
            error = fmt::format("the configuration name '{}' is already defined", name);
            return false;
        }
    }
    return true;
}

}  // namespace QXGame
