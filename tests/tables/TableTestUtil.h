#pragma once
// Small helpers shared by the table tests: hex byte strings, and a table store over in-memory
// assets that records every notification.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "tables/DataTableExtension.h"

namespace QXGame::TableTest {

// "10 01 AC02" -> bytes; spaces are ignored.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

struct Completion {
    bool success = false;
    std::string assetName;
    std::string message;
    void* userData = nullptr;
};

// A store over memory assets; Pump() stands for one frame's completions.
struct StoreHarness {
    Platform::FileAssets assets;
    Platform::DataTableStore store{assets};
    std::vector<Completion> completions;

    StoreHarness() {
        store.AddSuccessHandler([this](const Platform::DataTableLoadSuccess& e) {
            completions.push_back({true, e.dataTableAssetName, {}, e.userData});
        });
        store.AddFailureHandler([this](const Platform::DataTableLoadFailure& e) {
            completions.push_back({false, e.dataTableAssetName, e.errorMessage, e.userData});
        });
    }

    // Loads one table from the given bytes and completes it; returns the one completion.
    Completion Load(std::string_view tableName, std::string assetName, std::vector<std::uint8_t> bytes,
                    void* userData = nullptr) {
        assets.AddMemoryAsset(assetName, std::move(bytes));
        DataTableExtension::LoadDataTable(store, tableName, assetName, userData);
        assets.Pump();
        return completions.empty() ? Completion{} : completions.back();
    }
};

inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    // Outside ctest, the tree this file sits in.
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace QXGame::TableTest
