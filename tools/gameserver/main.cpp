// agency-gameserver: the loopback game server as a program. It prints the address it listens on
// ("http://127.0.0.1:PORT") as its first line (and writes the port to --port-file when given),
// then answers until it is stopped (SIGINT or SIGTERM).
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "gameserver/LoopbackGameServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    QXGame::Tools::GameServerOptions options;
    std::string portFile;
    CLI::App app{"Loopback game server for the agency game"};
    app.add_option("--port", options.port, "Port on 127.0.0.1 (default: the system picks)");
    app.add_option("--store", options.storePath, "JSON file that keeps users and rank lists between runs");
    app.add_option("--rivals", options.rivals, "Made-up players on each new rank list")->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the rivals' names and points")->capture_default_str();
    app.add_option("--slow-seconds", options.slowSeconds, "Delay of a 'slow' fault")->capture_default_str();
    app.add_option("--port-file", portFile, "Write the chosen port to this file once listening");
    CLI11_PARSE(app, argc, argv);

    QXGame::Tools::LoopbackGameServer server(options);
    try {
        server.Start();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << server.BaseURL() << std::endl;
    if (!portFile.empty()) {
        std::ofstream(portFile + ".tmp") << server.Port() << "\n";
        std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
