#include "platform/Log.h"

int main() {
    QXGame::Platform::EngineLog::Info("agency");
    return 0;
}
