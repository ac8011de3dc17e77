#pragma once
// Turns SIGINT and SIGTERM into a flag the main loop polls, so an interrupted run
// still tells the game it is quitting (and the game still saves) before it exits.
// Installs the handlers for its lifetime and restores the previous ones after (RAII).
#include <csignal>

namespace engine {

class QuitSignal {
public:
    QuitSignal();
    ~QuitSignal();
    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

    static bool Raised();     // a SIGINT or SIGTERM arrived since the handlers were installed
    static int LastSignal();  // its number, 0 when none
    static void ResetForTesting();

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

}  // namespace engine
