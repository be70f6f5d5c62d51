// The `agency` executable: options, one Host, then the game on it.
#include <iostream>

#include "AppOptions.h"
#include "BootRun.h"

int main(int argc, char** argv) {
    QXGame::App::AppOptions options;
    if (const int exitCode = QXGame::App::ParseAppOptions(argc, argv, options); exitCode >= 0) return exitCode;
    QXGame::Platform::Host host(QXGame::App::ToHostOptions(options));
    return QXGame::App::RunGame(host, options, std::cout, std::cerr);
}
