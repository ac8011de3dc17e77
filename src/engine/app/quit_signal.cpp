/*
 * Keeps the number of the latest SIGINT or SIGTERM in one process-wide flag that the static
 * readers poll. The constructor clears it before installing the handlers, so a signal left from an
 * earlier run does not count.
 */
#include "engine/app/quit_signal.h"

namespace engine {
namespace {

// A signal handler may write this type while ordinary code reads it.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnQuitSignal(int signal) {
    g_signal = signal;
}

}  // namespace

QuitSignal::QuitSignal() {
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns so the loop sees the flag
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
}

QuitSignal::~QuitSignal() {
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
}

bool QuitSignal::Raised() {
    return g_signal != 0;
}
int QuitSignal::LastSignal() {
    return static_cast<int>(g_signal);
}
void QuitSignal::ResetForTesting() {
    g_signal = 0;
}

}  // namespace engine
