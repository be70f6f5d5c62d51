#pragma once
// The reader of the global configuration ("Assets/GameAsset/Configs/GlobalConfig.csv").
// Text form: rows at CR LF, CR or LF; empty rows and rows starting with '#' are skipped; every
// other row is exactly four '|' separated fields, of which field 2 is the name and field 3 the
// value, both as written. Binary form (".bytes"): (name, value) pairs of length-prefixed texts.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/resources/ConfigStore.h"

namespace QXGame {

class CsvConfigHelper final : public Platform::IConfigReader {
public:
    static constexpr std::array<std::string_view, 3> RowSplitSeparator = {"\r\n", "\r", "\n"};
    static constexpr std::string_view ColumnSplitSeparator = "|";
    static constexpr int ColumnCount = 4;
    static constexpr std::string_view BytesAssetExtension = ".bytes";

    bool ReadData(Platform::ConfigStore& configManager, std::string_view configAssetName,
                  std::span<const std::uint8_t> configAsset, void* userData, std::string& error) override;
    bool ReadData(Platform::ConfigStore& configManager, std::string_view configAssetName,
                  std::span<const std::uint8_t> configBytes, std::size_t startIndex, std::size_t length,
                  void* userData, std::string& error);
    bool ParseData(Platform::ConfigStore& configManager, std::string_view configString, void* userData,
                   std::string& error);
    bool ParseData(Platform::ConfigStore& configManager, std::span<const std::uint8_t> configBytes,
                   std::size_t startIndex, std::size_t length, void* userData, std::string& error);
};

}  // namespace QXGame
