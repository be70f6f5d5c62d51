// The command line: --tz as minutes or a zone name, the machine's zone without it, and the note
// of what the run chose for itself so that it can be replayed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AppOptions.h"

namespace QXGame::App {
namespace {

// Parses `args` (after the program name); the exit code, -1 to go on.
int Parse(std::vector<std::string> args, AppOptions& out) {
    args.insert(args.begin(), "agency");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), out);
}

// Sets $TZ for one test and puts it back.
class ScopedTz {
public:
    explicit ScopedTz(const char* value) {
        if (const char* old = std::getenv("TZ")) _old = old;
        ::setenv("TZ", value, 1);
    }
    ~ScopedTz() {
        if (_old) ::setenv("TZ", _old->c_str(), 1);
        else ::unsetenv("TZ");
    }

private:
    std::optional<std::string> _old;
};

constexpr int64_t kWinter = 1736942400000;  // 2025-01-15T12:00:00Z
constexpr int64_t kSummer = 1752580800000;  // 2025-07-15T12:00:00Z

TEST(AppOptionsTest, TheZoneIsMinutesOrANameAndTheMachinesWithout) {
    ScopedTz machine("America/New_York");
    struct Case {
        std::vector<std::string> args;
        int32_t winter, summer;  // offsets the zone gives
        const char* chosenTz;    // what the note says of --tz; nullptr: nothing
    };
    const Case cases[] = {
        {{"--tz", "60"}, 60, 60, nullptr},
        {{"--tz", "-330"}, -330, -330, nullptr},
        {{"--tz", "+0"}, 0, 0, nullptr},
        {{"--tz", "Europe/Paris"}, 60, 120, nullptr},
        {{"--tz", "Australia/Sydney"}, 660, 600, nullptr},
        {{}, -300, -240, "--tz America/New_York"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no --tz" : c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "1", "--clock", "0"});
        AppOptions o;
        ASSERT_EQ(Parse(args, o), -1);
        ASSERT_TRUE(o.zone);
        EXPECT_EQ(o.zone->OffsetMinutesAt(kWinter), c.winter);
        EXPECT_EQ(o.zone->OffsetMinutesAt(kSummer), c.summer);
        EXPECT_EQ(o.chosen, c.chosenTz ? c.chosenTz : "");
        EXPECT_EQ(ToHostOptions(o).zone, o.zone);
    }
    for (const char* bad : {"1441", "-2000", "60.5", "Mars/Olympus", "../../etc/passwd"}) {
        SCOPED_TRACE(bad);
        AppOptions o;
        EXPECT_EQ(Parse({"--tz", bad}, o), 2);
    }
}

TEST(AppOptionsTest, TheMachinesZoneComesFromTzByNameOrPath) {
    struct Case {
        const char* tz;
        const char* name;
    };
    const Case cases[] = {
        {"Europe/Paris", "Europe/Paris"},
        {":Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo/America/Chicago", "America/Chicago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedTz machine(c.tz);
        EXPECT_EQ(MachineZoneName(), c.name);
    }
    // A machine zone the zone data does not know runs in UTC, and says so for the replay.
    ScopedTz unknown("Nowhere/Land");
    AppOptions o;
    ASSERT_EQ(Parse({"--seed", "1", "--clock", "0"}, o), -1);
    EXPECT_EQ(o.zone->OffsetMinutesAt(kSummer), 0);
    EXPECT_EQ(o.chosen, "--tz UTC");
}

TEST(AppOptionsTest, WhatTheRunChoseIsNotedForTheReplay) {
    AppOptions o;
    ASSERT_EQ(Parse({"--tz", "0"}, o), -1);
    EXPECT_EQ(o.chosen, "--seed " + std::to_string(o.seed) + " --clock " + std::to_string(o.clockUnixMs));
    EXPECT_GT(o.clockUnixMs, 1735689600000) << "the system clock";

    AppOptions given;
    ASSERT_EQ(Parse({"--tz", "0", "--seed", "7", "--clock", "1735689600000"}, given), -1);
    EXPECT_EQ(given.chosen, "");
    EXPECT_EQ(given.seed, 7u);
    EXPECT_EQ(given.clockUnixMs, 1735689600000);

    // The note replays: parsed again, it gives the same seed and clock.
    AppOptions replay;
    std::vector<std::string> args = {"--tz", "0"};
    for (size_t at = 0, next; at < o.chosen.size(); at = next + 1) {
        next = o.chosen.find(' ', at);
        if (next == std::string::npos) next = o.chosen.size();
        args.push_back(o.chosen.substr(at, next - at));
    }
    ASSERT_EQ(Parse(args, replay), -1);
    EXPECT_EQ(replay.seed, o.seed);
    EXPECT_EQ(replay.clockUnixMs, o.clockUnixMs);
}

// A checked-in script pins what makes its session: the header gives what the command line does not.
TEST(AppOptionsTest, AScriptsHeaderPinsTheSeedTheClockAndTheZone) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("agency-header-" + std::to_string(::getpid()) + ".txt");
    auto write = [&](const std::string& text) { std::ofstream(path, std::ios::trunc) << text; };
    const std::string script = path.string();

    write("# A session.\n\n# agency: --seed 9 --clock 1735689600000 --tz Europe/Paris\nforms\n");
    AppOptions o;
    ASSERT_EQ(Parse({"--script", script}, o), -1);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.clockUnixMs, 1735689600000);
    EXPECT_EQ(o.zone->OffsetMinutesAt(kSummer), 120);
    EXPECT_EQ(o.chosen, "") << "nothing left to choose";

    AppOptions overridden;
    ASSERT_EQ(Parse({"--script", script, "--seed", "3", "--tz", "60"}, overridden), -1);
    EXPECT_EQ(overridden.seed, 3u) << "the command line wins";
    EXPECT_EQ(overridden.zone->OffsetMinutesAt(kSummer), 60);
    EXPECT_EQ(overridden.clockUnixMs, 1735689600000);

    // Only the comment lines before the first command are the header.
    write("forms\n# agency: --seed 9\n");
    AppOptions late;
    ASSERT_EQ(Parse({"--script", script, "--tz", "0", "--clock", "0"}, late), -1);
    EXPECT_NE(late.chosen.find("--seed "), std::string::npos);

    for (const char* bad : {"# agency: --seed\n", "# agency: --seed x\n", "# agency: --frames 10\n",
                            "# agency: --clock -5\n", "# agency: --tz Mars/Olympus\n", "# agency: --tz \"Europe/Paris\n"}) {
        SCOPED_TRACE(bad);
        write(bad);
        AppOptions b;
        EXPECT_EQ(Parse({"--script", script}, b), 2);
    }
    std::filesystem::remove(path);
    AppOptions missing;
    EXPECT_EQ(Parse({"--script", script}, missing), 2);
}

}  // namespace
}  // namespace QXGame::App
