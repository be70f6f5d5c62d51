// tablec: compiles the table sources of data/tables into the binary files the game loads, checks
// them, and prints binary tables back as text.
//
//   tablec build SRC_DIR OUT_DIR   every SRC_DIR/<Table>.txt -> OUT_DIR/<Table>.bytes
//   tablec lint SRC_DIR            the same checks, nothing written
//   tablec dump FILE.bytes         canonical text on stdout
//
// build and lint read the dictionary and the configuration from the folders beside SRC_DIR
// (localization/, config/), or from --localization DIR and --config DIR; a tables folder alone
// is checked without the rules that need them (a warning says which were skipped).
//
// Exit status: 0 clean (warnings allowed), 1 errors (printed as file:line:column: message),
// 2 usage; dump gives 3 when some cell has no faithful text form (the text is printed anyway,
// the cells on stderr).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tables/TableCompiler.h"

namespace {

int Report(const std::vector<QXGame::Diagnostic>& diagnostics) {
    std::size_t warnings = 0;
    for (const auto& d : diagnostics) {
        std::cerr << d.ToString() << '\n';
        if (d.warning) ++warnings;
    }
    const std::size_t errors = diagnostics.size() - warnings;
    if (errors) std::cerr << errors << " error(s)\n";
    if (warnings) std::cerr << warnings << " warning(s)\n";
    return errors ? 1 : 0;
}

// --localization and --config of build and lint.
void AddCompanionOptions(CLI::App& command, QXGame::CompanionFolders& folders) {
    command.add_option("--localization", folders.localization, "the dictionary's folder (default: SRC_DIR/../localization)")
        ->check(CLI::ExistingDirectory);
    command.add_option("--config", folders.config, "the configuration's folder (default: SRC_DIR/../config)")
        ->check(CLI::ExistingDirectory);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tablec: the configuration-table compiler"};
    app.require_subcommand(1);

    std::string buildSource, buildOut;
    auto* build = app.add_subcommand("build", "compile SRC_DIR/<Table>.txt into OUT_DIR/<Table>.bytes");
    build->add_option("SRC_DIR", buildSource, "folder of table sources")->required()->check(CLI::ExistingDirectory);
    build->add_option("OUT_DIR", buildOut, "folder for the .bytes files (created when missing)")->required();
    QXGame::TableCompiler::Options options;
    AddCompanionOptions(*build, options.companions);

    std::string lintSource;
    auto* lint = app.add_subcommand("lint", "check the table sources without writing anything");
    lint->add_option("SRC_DIR", lintSource, "folder of table sources")->required()->check(CLI::ExistingDirectory);
    AddCompanionOptions(*lint, options.companions);

    std::string dumpFile, dumpTable;
    auto* dump = app.add_subcommand("dump", "print a .bytes table as canonical text");
    dump->add_option("FILE", dumpFile, "a <Table>.bytes file")->required()->check(CLI::ExistingFile);
    dump->add_option("--table", dumpTable, "the table, when the file name does not say it");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    std::vector<QXGame::Diagnostic> diagnostics;
    if (*build) {
        QXGame::TableCompiler::Build(buildSource, buildOut, diagnostics, options);
        return Report(diagnostics);
    }
    if (*lint) {
        QXGame::TableCompiler::Lint(lintSource, diagnostics, options);
        return Report(diagnostics);
    }
    std::string text;
    std::vector<std::string> problems;
    if (!QXGame::TableCompiler::Dump(dumpFile, dumpTable, text, diagnostics, problems)) return Report(diagnostics);
    std::fwrite(text.data(), 1, text.size(), stdout);
    for (const auto& p : problems) std::cerr << dumpFile << ": " << p << '\n';
    return problems.empty() ? 0 : 3;
}
