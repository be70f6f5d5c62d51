/*
 * Decides whether an asset path is acceptable as text, then finds it on disk. The text check never
 * touches the file system, so FindAssetFile resolves links itself and compares real locations.
 */
#include "platform/resources/AssetPath.h"

#include <system_error>

namespace QXGame::Platform {

namespace {
constexpr size_t kMaxAssetPathBytes = 1024;

// `inner` is `root` or below it (both canonical).
bool IsWithin(const std::filesystem::path& root, const std::filesystem::path& inner) {
    auto r = root.begin();
    auto i = inner.begin();
    // Compares whole components, not characters: /data/pack2/a is not within /data/pack, because
    // pack2 differs from pack.
    for (; r != root.end(); ++r, ++i) {
        if (i == inner.end() || *r != *i) return false;
    }
    return true;
}
}  // namespace

bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.size() > kMaxAssetPathBytes || path.front() == '/') return false;
    for (char c : path) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    if (path.size() >= 2 && path[1] == ':') return false;
    size_t pos = 0;
    while (true) {
        size_t slash = path.find('/', pos);
        std::string_view segment = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // A trailing slash is refused here too: for "a/" the second pass starts at 2, the end, and
        // gets an empty segment.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        pos = slash + 1;
    }
}

AssetFileState FindAssetFile(const std::filesystem::path& root, std::string_view path, std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path joined = root / std::filesystem::path(std::string(path));
    if (!std::filesystem::is_regular_file(joined, ec)) return AssetFileState::Missing;  // follows links
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec) return AssetFileState::Missing;
    std::filesystem::path real = std::filesystem::canonical(joined, ec);
    if (ec) return AssetFileState::Missing;
    // The root is resolved as well, so a root that is itself a link still matches its files.
    if (!IsWithin(realRoot, real)) return AssetFileState::Escapes;
    file = std::move(real);
    return AssetFileState::Found;
}

}  // namespace QXGame::Platform
