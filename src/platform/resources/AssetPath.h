#pragma once
// The one rule for asset paths, shared by every asset source (the asset package in each of its
// modes, raw file assets, the package fetcher's manifest), and the one way to reach such a path
// on disk. Also the due-order of loads that complete at a later frame.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::Platform {

// Relative and '/'-separated, at most 1024 bytes, no empty, "." or ".." part, no backslash, no
// control character, no drive letter ("C:..." is absolute on the other platform we ship to):
// safe to place under a folder.
bool IsSafeAssetPath(std::string_view path);

enum class AssetFileState { Found, Missing, Escapes };

// Looks `path` (already safe by IsSafeAssetPath) up under `root`. A file reached through a link
// that resolves outside `root` counts as Escapes and must not be read: the folder may hold links
// (a developer's tree), but nothing outside it is ever read. Found sets `file` to the resolved
// regular file.
AssetFileState FindAssetFile(const std::filesystem::path& root, std::string_view path, std::filesystem::path& file);

// Takes what was queued before `frame` out of `pending`, in queue order (T has `frame`): the
// work of a load source's pump, which never completes a load in the frame that asked for it.
template <class T>
std::vector<T> TakeQueuedBefore(std::vector<T>& pending, int64_t frame) {
    std::vector<T> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

// The same for loads: those of the highest priority first, then in queue order (T also has
// `priority` and `order`).
template <class T>
std::vector<T> TakeDueLoads(std::vector<T>& pending, int64_t frame) {
    std::vector<T> due = TakeQueuedBefore(pending, frame);
    std::stable_sort(due.begin(), due.end(), [](const T& a, const T& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.order < b.order;
    });
    return due;
}

}  // namespace QXGame::Platform
