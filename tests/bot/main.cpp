// agency_bot: plays the game from a first start over simulated days and checks its invariants.
//   agency_bot --seed N [--days D] [--max-days D] [--top] [--abrupt] [--session-actions N]
//              [--assets DIR] [--known TEXT]... [--verbose]
// --known: an error line containing TEXT is a fault already reported; it is counted in the report
// and the run goes on (for long runs that measure progress past it).
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Bot.h"

int main(int argc, char** argv) {
    QXGame::Bot::BotOptions options;
    bool maxGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "agency_bot: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seed") options.seed = std::stoull(value());
        else if (a == "--days") options.minDays = std::stod(value());
        else if (a == "--max-days") options.maxDays = std::stod(value()), maxGiven = true;
        else if (a == "--top") options.untilTopLevel = true;
        else if (a == "--abrupt") options.abruptEnds = true;
        else if (a == "--session-actions") options.sessionActions = std::stoi(value());
        else if (a == "--assets") options.assetsDir = value();
        else if (a == "--verbose") options.verbose = true;
        else if (a == "--known") options.knownFaults.push_back(value());
        else {
            std::cerr << "usage: agency_bot --seed N [--days D] [--max-days D] [--top] [--abrupt] "
                         "[--session-actions N] [--assets DIR] [--known TEXT]... [--verbose]\n";
            return 2;
        }
    }
    if (!maxGiven) options.maxDays = options.untilTopLevel ? 200.0 : options.minDays + 30.0;
    options.maxDays = std::max(options.maxDays, options.minDays);
    return QXGame::Bot::RunBot(options);
}
