// tablec on a small source folder: every error comes out as file:line:column with the expected
// type, nothing is written while any error stands, and a clean build writes every table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/TableCompiler.h"
#include "tables/TableRegistry.h"

namespace QXGame {
namespace {

namespace fs = std::filesystem;

// Fixture with a folder of its own for each test: sources under src, compiled tables under out.
// SetUp gives every known table a source without rows, so a test overwrites just the files it is
// about and the rest stay valid. Out() is not created, so its existence tells whether Build wrote
// anything.
class TablecTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() /
                ("agency-tablec-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(Src());
        // Every table as an empty source: just its column line.
        for (const TableInfo& t : AllTables()) Write(std::string(t.name) + ".txt", t.headerLine + "\n");
    }
    void TearDown() override { fs::remove_all(_root); }

    fs::path Src() const { return _root / "src"; }
    fs::path Out() const { return _root / "out"; }
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the compiler reads it. Binary mode keeps line ends and broken UTF-8 bytes as given.
    void Write(const std::string& name, const std::string& text) { std::ofstream(Src() / name, std::ios::binary) << text; }
    std::string File(const std::string& name) const { return (Src() / name).string(); }

    // The cross-table rules are tested with the validator; these fixtures are not a whole game.
    static inline const TableCompiler::Options kFileRulesOnly = [] {
        TableCompiler::Options options;
        options.contentRules = false;
        return options;
    }();

    std::vector<std::string> Lint() {
        std::vector<Diagnostic> diagnostics;
        bool ok = TableCompiler::Lint(Src(), diagnostics, kFileRulesOnly);
        std::vector<std::string> lines;
        for (const auto& d : diagnostics) lines.push_back(d.ToString());
        // Checked on each call: the result is true exactly when there are no diagnostics.
        EXPECT_EQ(ok, lines.empty());
        return lines;
    }

    fs::path _root;
};

TEST_F(TablecTest, LintReportsEachErrorAtFileLineColumn) {
    Write("GameItem.txt",
          "#|Id|SourceByAD|OneDiamondValue|SourceByFunction|GameItemTypes|NameLocationKey|TipsLocationKey|"
          "BelongFunctionType|BackGroundType|DataCount\n"
          "|1|0|0|1|1|0|0|0|0|0\n"
          "|2|0|zero|1|1|0|0|0|0|0\n"
          "# a comment line is fine\n"
          "|1|0|0|1|1|0|0|0|0|0\n"
          "|3|0|0|1|1|0|0|0|0|0|extra\n"
          "|4|0|0|1|1|0|0|0|0\n");
    Write("Sound.txt", "#|Id|SoundGroup|Volume|Loop\n|1|Music|loud|True\n|2|Music|1|maybe\n");
    // This header matches the schema's spelling 'FragmentCout' up to column 23; the 'n' at column
    // 24 is the first difference.
    Write("AnchorCardChangetoFragment.txt", "#|Id|Rarity|FragmentCount\n");
    // A bad cell is reported at the start of its field: '9,1/x,2' begins at column 11, and 'cell
    // 2' leads to the part after '/'. The empty Rewards of row 2 gives no error.
    Write("MainMission.txt", "#|Id|Mission|Group|Rewards\n|1|3,10|1|9,1/x,2\n|2|3|1|\n");
    Write("LiveComment.txt", "#|Id|Comment\n|1|caf\xC3\n");
    fs::remove(Src() / "Guide.txt");
    Write("Guides.txt", "#|Id\n");

    const std::string g = File("GameItem.txt");
    // The vector is compared in order: the tables first, here sorted by name, then the file that
    // belongs to no table. A row too long is reported at its first surplus field, column 22; a row
    // too short just past its end, column 19 after 18 characters.
    const std::vector<std::string> expected = {
        File("AnchorCardChangetoFragment.txt") +
            ":1:24: the first line must name the columns of AnchorCardChangetoFragment: expected "
            "'#|Id|Rarity|FragmentCout'",
        g + ":3:6: column OneDiamondValue: expected int32: 'zero' is not a whole number in the int32 range",
        g + ":5:2: duplicate id 1 (first used on line 2)",
        g + ":6:22: the row has 12 fields; the table has only 10 columns (the game would ignore the rest)",
        g + ":7:19: the row has 10 fields; it needs 11 (an empty field 0, then Id and 9 columns)",
        File("Guide.txt") + ": missing source of table Guide (an empty table is a file holding only the line "
                            "'#|Id|WaitUIOpenType|GuideType|NextId')",
        File("LiveComment.txt") + ":2:7: the line is not valid UTF-8",
        File("MainMission.txt") +
            ":2:11: column Rewards: expected item array: cell 2: the item cell's type 'x' is not an int32",
        File("MainMission.txt") +
            ":3:4: column Mission: expected mission: '3' is not a mission cell: it needs at least two ',' separated "
            "numbers",
        File("Sound.txt") + ":2:10: column Volume: expected float: 'loud' is not a number with '.' as decimal point",
        File("Sound.txt") + ":3:12: column Loop: expected bool: 'maybe' is neither True nor False",
        File("Guides.txt") + ": no table of this name in the schema (src/tables/TableSchema.def)",
    };
    EXPECT_EQ(Lint(), expected);

    // Nothing is written while errors stand.
    std::vector<Diagnostic> diagnostics;
    EXPECT_FALSE(TableCompiler::Build(Src(), Out(), diagnostics, kFileRulesOnly));
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(TablecTest, BuildWritesEveryTableDeterministicallyAndDumpPrintsItBack) {
    // Rows out of id order, a blank line, spaces round a text and a lower-case 'true' show what
    // survives the trip: the dump keeps row order and spaces, drops the blank line and writes
    // True.
    const std::string source = "#|Id|SoundGroup|Volume|Loop\n|3| Music |0.5|true\n\n|1|UISound|1|False\n";
    Write("Sound.txt", source);
    EXPECT_TRUE(Lint().empty());
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(TableCompiler::Build(Src(), Out(), diagnostics, kFileRulesOnly));
    std::size_t files = 0;
    // A temporary file that was not renamed would end in '.tmp' and a process id, so the extension
    // check finds it.
    for (const auto& e : fs::directory_iterator(Out())) {
        EXPECT_EQ(e.path().extension(), ".bytes") << "left behind: " << e.path();
        ++files;
    }
    EXPECT_EQ(files, AllTables().size());
    std::ifstream in(Out() / "Sound.bytes", std::ios::binary);
    std::string first((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(TableCompiler::Build(Src(), Out(), diagnostics, kFileRulesOnly));
    std::ifstream in2(Out() / "Sound.bytes", std::ios::binary);
    std::string second((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(first, second);
    EXPECT_EQ(fs::file_size(Out() / "Guide.bytes"), 0u);

    std::string text;
    std::vector<std::string> problems;
    ASSERT_TRUE(TableCompiler::Dump(Out() / "Sound.bytes", "", text, diagnostics, problems));
    EXPECT_EQ(text, "#|Id|SoundGroup|Volume|Loop\n|3| Music |0.5|True\n|1|UISound|1|False\n");
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(TableCompiler::Dump(Out() / "Sound.bytes", "NotATable", text, diagnostics, problems));
}

// Counts this process's open descriptors through /proc. The directory being read has one open as
// well, but that adds the same to each count, so two results can be compared.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A flush that fails (fsync refuses a FIFO standing where the temporary file goes) reports the
// error, removes the temporary file and leaves no descriptor open.
TEST_F(TablecTest, AFailedFlushClosesTheFileAndRemovesIt) {
    const fs::path target = _root / "Guide.bytes";
    fs::path temp = target;
    // This must be the very name WriteFileAtomically builds, target plus '.tmp' plus process id,
    // or the FIFO would not be in its way.
    temp += ".tmp" + std::to_string(::getpid());
    ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0) << std::strerror(errno);
    // A reader, so that opening the FIFO for writing neither blocks nor fails.
    const int reader = ::open(temp.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    const int before = OpenDescriptors();
    // Three bytes fit into the pipe's buffer though nobody reads them, so writing succeeds and the
    // flush is the step that fails.
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(TableCompiler::WriteFileAtomically(target, bytes, error));
    EXPECT_NE(error.find("cannot flush"), std::string::npos) << error;
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(target));
    ::close(reader);
}

// The command line itself; the tool is built beside these tests.
TEST_F(TablecTest, CommandLineExitCodesAndErrorLines) {
    // The build folder: from ctest's environment, else the one this test binary sits in.
    const char* build = std::getenv("AGENCY_BUILD_DIR");
    std::error_code ec;
    // Two parent_path steps go from the binary to its folder and on to the build folder:
    // build/tests/x gives build. With the error code a failed read_symlink throws nothing; the
    // check on tablec then stops the test.
    fs::path buildDir = build ? fs::path(build) : fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    fs::path tablec = buildDir / "tools" / "tablec" / "tablec";
    ASSERT_TRUE(fs::exists(tablec)) << "tablec is not built at " << tablec;
    Write("Guide.txt", "#|Id|WaitUIOpenType|GuideType|NextId\n|1|2|3|x\n");
    // Runs the tool through the shell, drops its standard output and returns its exit code. The
    // error file is rewritten on each run, so err holds the text of that run alone.
    auto run = [&](const std::string& args, std::string& err) {
        std::string errFile = (_root / "stderr.txt").string();
        int status = std::system((tablec.string() + " " + args + " >/dev/null 2>" + errFile).c_str());
        std::ifstream in(errFile);
        std::stringstream s;
        s << in.rdbuf();
        err = s.str();
        return WEXITSTATUS(status);
    };
    std::string err;
    EXPECT_EQ(run("lint " + Src().string(), err), 1);
    EXPECT_NE(err.find(File("Guide.txt") + ":2:8: column NextId: expected int32"), std::string::npos) << err;
    EXPECT_EQ(run("frobnicate", err), 2);
    // Guide.txt still holds its bad value here, yet the code is 2 and not 1: the missing
    // localization folder outweighs the data error.
    EXPECT_EQ(run("lint " + Src().string() + " --localization " + (_root / "nowhere").string(), err), 2);
    Write("Guide.txt", "#|Id|WaitUIOpenType|GuideType|NextId\n|1|2|3|4\n");
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(TableCompiler::Build(Src(), Out(), diagnostics, kFileRulesOnly));
    EXPECT_EQ(run("dump " + (Out() / "Guide.bytes").string(), err), 0) << err;
    // Guide's row is read by Sound's columns and its bytes run out at Volume. The message gives
    // the row, the byte where the row starts and the column.
    EXPECT_EQ(run("dump " + (Out() / "Guide.bytes").string() + " --table Sound", err), 1);
    EXPECT_NE(err.find("Guide.bytes: row 1 at byte 0: column Volume: read past the end"), std::string::npos) << err;
}

}  // namespace
}  // namespace QXGame
