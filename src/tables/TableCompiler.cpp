/*
 * Compiles a folder of text tables into one binary file per table, checks such a folder, and
 * prints a binary table back as text. Lint and Build both start with ReadSources, which lets each
 * table of the schema parse its own source into one shared ContentSet. The cross-table rules run
 * only on a set that was read without a diagnostic, and Build creates no output before they pass.
 * Problems are gathered as Diagnostic entries, while the bool results decide whether the next step
 * runs. Dump needs no ContentSet and works on a single file.
 */
#include "tables/TableCompiler.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "tables/TableRegistry.h"

namespace QXGame::TableCompiler {
namespace fs = std::filesystem;

namespace {

bool ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
    // Binary mode hands over the bytes unchanged, which Dump needs for binary tables.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::ostringstream buffer;
    // For an empty file this insertion sets the failbit of `buffer`, but str() still gives an
    // empty string, so the result is an empty text and true.
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

}  // namespace

bool ReadSources(const fs::path& sourceDir, ContentSet& content, std::vector<Diagnostic>& diagnostics) {
    // Success means that this call added nothing, so the caller may pass a list that already holds
    // entries. Even a warning added while reading makes the result false.
    std::size_t before = diagnostics.size();
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) {
        diagnostics.push_back({sourceDir.string(), 0, 0, "not a folder of table sources"});
        return false;
    }
    std::set<std::string> known;
    for (const TableInfo& table : AllTables()) {
        // Entered before the file is looked for, so `known` covers the whole schema when strays
        // are searched.
        known.insert(std::string(table.name) + ".txt");
        fs::path path = sourceDir / (std::string(table.name) + ".txt");
        std::string text, error;
        if (!fs::is_regular_file(path, ec)) {
            diagnostics.push_back({path.string(), 0, 0,
                                   "missing source of table " + std::string(table.name) +
                                       " (an empty table is a file holding only the line '" + table.headerLine + "')"});
            // Going on to the next table lets one run report every missing or unreadable source.
            continue;
        }
        if (!ReadWholeFile(path, text, error)) {
            diagnostics.push_back({path.string(), 0, 0, error});
            continue;
        }
        table.parseSource(text, path.string(), content, diagnostics);
    }
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(sourceDir, ec)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && !known.count(name)) strays.push_back(entry.path().string());
    }
    // The order of a directory walk is unspecified; sorting keeps the messages the same from run
    // to run.
    std::sort(strays.begin(), strays.end());
    for (const auto& stray : strays) {
        diagnostics.push_back({stray, 0, 0, "no table of this name in the schema (src/tables/TableSchema.def)"});
    }
    return diagnostics.size() == before;
}

// Warnings alone, or an empty list, give false.
bool HasErrors(const std::vector<Diagnostic>& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return !d.warning; });
}

bool Lint(const fs::path& sourceDir, std::vector<Diagnostic>& diagnostics, Options options) {
    ContentSet content;
    bool ok = ReadSources(sourceDir, content, diagnostics);
    // The cross-table rules only make sense on tables that read cleanly.
    if (ok && options.contentRules) {
        content.companions = options.companions;
        auto found = ValidateContent(content);
        // Only errors fail the check, but the warnings are still handed to the caller below.
        ok = !HasErrors(found);
        diagnostics.insert(diagnostics.end(), found.begin(), found.end());
    }
    return ok;
}

bool Build(const fs::path& sourceDir, const fs::path& outDir, std::vector<Diagnostic>& diagnostics, Options options) {
    ContentSet content;
    if (!ReadSources(sourceDir, content, diagnostics)) return false;
    content.companions = options.companions;
    // With the content rules switched off the list stays empty, and a clean read is enough to
    // build.
    auto found = options.contentRules ? ValidateContent(content) : std::vector<Diagnostic>{};
    // Appended before the error test, so the caller gets the findings whether or not the build
    // stops here.
    diagnostics.insert(diagnostics.end(), found.begin(), found.end());
    if (HasErrors(found)) return false;
    std::error_code ec;
    // A folder that already exists is no error, and missing parents are created too.
    fs::create_directories(outDir, ec);
    if (ec) {
        diagnostics.push_back({outDir.string(), 0, 0, "cannot create the output folder: " + ec.message()});
        return false;
    }
    bool ok = true;
    std::vector<std::uint8_t> bytes;
    for (const TableInfo& table : AllTables()) {
        table.encode(content, bytes);
        fs::path path = outDir / (std::string(table.name) + ".bytes");
        std::string error;
        // A failed write does not stop the loop: the remaining tables are still written and the
        // result is false. Each file is replaced as a whole, but the folder is not replaced as one
        // unit.
        if (!WriteFileAtomically(path, bytes, error)) {
            diagnostics.push_back({path.string(), 0, 0, error});
            ok = false;
        }
    }
    return ok;
}

bool Dump(const fs::path& file, std::string_view tableName, std::string& text, std::vector<Diagnostic>& diagnostics,
          std::vector<std::string>& problems) {
    // Without a given name the file name decides, less its folder and last extension:
    // "out/Item.bytes" looks up "Item".
    std::string name = tableName.empty() ? file.stem().string() : std::string(tableName);
    const TableInfo* table = FindTable(name);
    if (!table) {
        diagnostics.push_back({file.string(), 0, 0, "no table named '" + name + "' (name it with --table)"});
        return false;
    }
    std::string raw, error;
    if (!ReadWholeFile(file, raw, error)) {
        diagnostics.push_back({file.string(), 0, 0, error});
        return false;
    }
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    // `bytes` only views `raw`, which must stay alive and unchanged during the call. Entries in
    // `problems` do not affect the result here.
    if (!table->printBinary(bytes, text, error, problems)) {
        diagnostics.push_back({file.string(), 0, 0, error});
        return false;
    }
    return true;
}

// Writes a temporary file beside the target, flushes it, then renames it over the target, so a
// reader finds either the old content or the new, never a part. It has to be the same folder
// because a rename cannot cross file systems. Empty input gives an empty file.
bool WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    fs::path temp = path;
    // The process id keeps two processes writing the same table from sharing a temporary file.
    temp += ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked. If 4096 of 10000 are taken, the next pass
        // starts at offset 4096 with 5904 left.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + temp.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The descriptor is closed whatever the flush gave (a failed fsync must not leak it).
    const bool synced = ::fsync(fd) == 0;
    // Saved at once, because close may overwrite errno.
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot flush " + temp.string() + ": " + std::strerror(synced ? errno : syncError);
        ::unlink(temp.c_str());
        return false;
    }
    // Comes after the flush: renaming earlier could, after a crash, leave the final name on data
    // that never reached the disk.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so failing to open the folder does not change the
    // result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace QXGame::TableCompiler
