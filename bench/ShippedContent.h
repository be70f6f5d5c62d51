#pragma once
// Where a benchmark finds the content this build ships: the package folder beside the benchmark
// (<build>/package/DefaultPackage), else the asset tree (<build>/assets), or the build named by
// $AGENCY_BUILD_DIR. Both hold the compiled tables under Assets/GameAsset/DataTables.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace QXGame::Bench {

inline std::string ShippedAssets() {
    std::filesystem::path build;
    if (const char* dir = std::getenv("AGENCY_BUILD_DIR")) {
        build = dir;
    } else {
        std::error_code ec;
        build = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    }
    if (std::filesystem::exists(build / "package" / "DefaultPackage" / "manifest")) {
        return (build / "package" / "DefaultPackage").string();
    }
    return (build / "assets").string();
}

}  // namespace QXGame::Bench
