// packc ASSET_TREE_DIR PACKAGE_DIR VERSION
//
// Writes the package folder the game reads in offline play and the content server serves in
// host play, in the layout the package fetcher expects:
//   PACKAGE_DIR/version   VERSION and a newline
//   PACKAGE_DIR/manifest  one line per file: path, size, SHA-256 (tab separated, sorted by path)
//   PACKAGE_DIR/<path>    every regular file under ASSET_TREE_DIR/Assets, byte for byte
//
// The output depends on the tree's contents only (no times, no directory-listing order), so
// the same tree always gives the same bytes. The new folder is written next to PACKAGE_DIR and
// renamed into place, so a reader never sees half a package; when the folder already holds
// exactly this package it is left untouched.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/resources/AssetPath.h"
#include "platform/resources/PackageFetcher.h"

namespace fs = std::filesystem;
using QXGame::Platform::IsSafeAssetPath;
using QXGame::Platform::PackageFile;
using QXGame::Platform::PackageManifest;
using QXGame::Platform::Sha256Hex;

namespace {

struct Failure {
    std::string message;
};

// The fetcher's rule for versions: they become a file name in the player's data folder.
bool IsValidVersion(const std::string& version) {
    if (version.empty() || version.size() > 64 || version == "." || version == "..") return false;
    return std::all_of(version.begin(), version.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + path.string()};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Failure{"cannot read " + path.string()};
    return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw Failure{"cannot create " + path.parent_path().string() + ": " + ec.message()};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw Failure{"cannot write " + path.string()};
}

struct Entry {
    std::string path;  // relative, '/'-separated
    std::string bytes;
};

std::vector<Entry> ReadTree(const fs::path& root, int& skipped) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw Failure{"asset tree " + root.string() + " is not a folder"};
    std::vector<Entry> entries;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    if (ec) throw Failure{"cannot list " + root.string() + ": " + ec.message()};
    for (; it != end; it.increment(ec)) {
        if (ec) throw Failure{"cannot list " + root.string() + ": " + ec.message()};
        const fs::directory_entry& e = *it;
        std::string rel = fs::relative(e.path(), root).generic_string();
        // A link could pull in a file from outside the tree; the package holds the tree only.
        if (e.is_symlink()) throw Failure{"refusing symbolic link " + rel};
        if (e.is_directory()) continue;
        if (!e.is_regular_file()) throw Failure{"refusing " + rel + ": not a regular file"};
        if (!IsSafeAssetPath(rel)) throw Failure{"refusing path '" + rel + "'"};
        // The game only ever asks for "Assets/..." names; anything else in the tree (a build
        // stamp, say) would be dead weight in the package.
        if (rel.rfind("Assets/", 0) != 0) {
            ++skipped;
            continue;
        }
        entries.push_back({rel, ReadFile(e.path())});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

// True when `dir` already holds exactly this package (and nothing the manifest does not list).
bool AlreadyPacked(const fs::path& dir, const std::string& versionText, const std::string& manifestText,
                   const PackageManifest& manifest) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    try {
        if (ReadFile(dir / "version") != versionText || ReadFile(dir / "manifest") != manifestText) return false;
        size_t files = 0;
        for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
            if (ec) return false;
            if (it->is_directory()) continue;
            std::string rel = fs::relative(it->path(), dir).generic_string();
            if (rel == "version" || rel == "manifest") continue;
            const PackageFile* f = manifest.Find(rel);
            if (!f || it->is_symlink()) return false;
            std::string bytes = ReadFile(it->path());
            if (static_cast<int64_t>(bytes.size()) != f->size || Sha256Hex(bytes) != f->sha256) return false;
            ++files;
        }
        return files == manifest.files.size();
    } catch (const Failure&) {
        return false;
    }
}

void Pack(const fs::path& treeDir, const fs::path& packageDir, const std::string& version) {
    if (!IsValidVersion(version)) {
        throw Failure{"bad version '" + version + "': use 1 to 64 letters, digits, '.', '_' or '-'"};
    }
    int skipped = 0;
    std::vector<Entry> entries = ReadTree(treeDir, skipped);
    if (skipped > 0) std::cout << "packc: left out " << skipped << " file(s) outside Assets/\n";
    PackageManifest manifest;
    for (const Entry& e : entries) {
        manifest.files.push_back({e.path, static_cast<int64_t>(e.bytes.size()), Sha256Hex(e.bytes)});
    }
    const std::string manifestText = manifest.ToText();
    const std::string versionText = version + "\n";
    // Round trip through the reader the game uses, so a package it would refuse is never written.
    std::string parseError;
    if (!PackageManifest::Parse(manifestText, parseError)) throw Failure{"manifest would not read back: " + parseError};

    fs::path target = fs::absolute(packageDir).lexically_normal();
    if (target.filename().empty()) target = target.parent_path();
    if (AlreadyPacked(target, versionText, manifestText, manifest)) {
        std::cout << "packc: " << target.string() << " is up to date (" << entries.size() << " files, version "
                  << version << ")\n";
        return;
    }

    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw Failure{"cannot create " + target.parent_path().string() + ": " + ec.message()};
    const std::string suffix = "." + std::to_string(::getpid());
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp" + suffix);
    const fs::path old = target.parent_path() / ("." + target.filename().string() + ".old" + suffix);
    fs::remove_all(temp, ec);
    try {
        for (const Entry& e : entries) WriteFile(temp / e.path, e.bytes);
        WriteFile(temp / "manifest", manifestText);
        WriteFile(temp / "version", versionText);
    } catch (...) {
        fs::remove_all(temp, ec);
        throw;
    }
    // A folder cannot be renamed over a non-empty one: move the old one aside first.
    bool hadOld = fs::exists(target, ec);
    if (hadOld) {
        fs::rename(target, old, ec);
        if (ec) {
            fs::remove_all(temp, ec);
            throw Failure{"cannot move the old package aside: " + ec.message()};
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        if (hadOld) fs::rename(old, target, ignored);
        fs::remove_all(temp, ignored);
        throw Failure{"cannot move the new package into place: " + ec.message()};
    }
    if (hadOld) fs::remove_all(old, ec);
    std::cout << "packc: wrote " << target.string() << " (" << entries.size() << " files, version " << version << ")\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: packc ASSET_TREE_DIR PACKAGE_DIR VERSION\n";
        return 2;
    }
    try {
        Pack(argv[1], argv[2], argv[3]);
    } catch (const Failure& f) {
        std::cerr << "packc: " << f.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "packc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
