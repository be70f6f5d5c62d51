// The `agency` executable: options, one Host, then the game on it.
#include <iostream>

#include "AppOptions.h"
#include "BootRun.h"

int main(int argc, char** argv) {
    QXGame::App::AppOptions options;
    if (const int exitCode = QXGame::App::ParseAppOptions(argc, argv, options); exitCode >= 0) return exitCode;
    // What the run chose for itself, so that it can be played again exactly.
    if (!options.chosen.empty()) std::cout << "agency: this run uses " << options.chosen << " (pass them to replay it)\n";
    QXGame::Platform::Host host(QXGame::App::ToHostOptions(options));
    return QXGame::App::RunGame(host, options, std::cout, std::cerr);
}
