#pragma once
// What tablec does, as a library so the tests can drive it: read the text sources of every table
// strictly, check them (each file on its own, then across tables), write the binary files, and
// print a binary file back as canonical text.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/ContentValidator.h"
#include "tables/Diagnostic.h"

namespace QXGame::TableCompiler {

// Reads SRC_DIR/<Table>.txt for every table of the schema. Every problem becomes a diagnostic
// (file:line:column); a missing source, or a .txt that names no table, is one too. True when
// there was none.
bool ReadSources(const std::filesystem::path& sourceDir, ContentSet& content, std::vector<Diagnostic>& diagnostics);

struct Options {
    // The cross-table rules (ContentValidator). Off only in tests of the compiler itself, whose
    // small fixtures are not a whole game.
    bool contentRules = true;
    // Where those rules find the dictionary and the configuration (empty: beside the tables
    // folder; a tables folder alone skips the rules needing them, with a warning).
    CompanionFolders companions;
};

// Whether the diagnostics hold an error (a warning alone does not fail a check).
bool HasErrors(const std::vector<Diagnostic>& diagnostics);

// ReadSources, then the cross-table rules. Writes nothing. False on errors; warnings are added
// to the diagnostics but pass.
bool Lint(const std::filesystem::path& sourceDir, std::vector<Diagnostic>& diagnostics, Options options = {});

// Lint, then OUT_DIR/<Table>.bytes for every table; nothing is written unless everything passed.
// Each file goes through a temporary file and a rename, so a reader never sees half a table.
bool Build(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir,
           std::vector<Diagnostic>& diagnostics, Options options = {});

// Decodes a binary table (its table named by the file's base name unless tableName is given) and
// prints its canonical text. False with a diagnostic when the bytes do not decode. `problems`
// lists cells the text form cannot carry (they are printed as closely as it allows).
bool Dump(const std::filesystem::path& file, std::string_view tableName, std::string& text,
          std::vector<Diagnostic>& diagnostics, std::vector<std::string>& problems);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over path.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace QXGame::TableCompiler
