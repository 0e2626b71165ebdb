#pragma once
// SIGINT and SIGTERM end the program's message loop, after which it detaches
// from the database normally. The embedded database engine installs its own
// handlers and can spin in its shutdown when a signal reaches it, so the two
// signals are blocked in every thread from the start (threads inherit the
// mask) and read from a signalfd by the loop.

#include <functional>

namespace vitaro::system {

// Call first in main(), before any other thread exists.
void blockTerminationSignals();
// Call once the application object exists: a pending or later signal quits
// its loop.
void quitLoopOnTerminationSignals();
// Instead of quitting: calls `handler` in the loop for each signal that
// arrives (a signal sent again before the loop read the first one counts once).
void onTerminationSignals(std::function<void()> handler);

}  // namespace vitaro::system
