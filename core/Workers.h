#pragma once
// Every worker thread of the program, so that quit and window close stop them all in one place, each
// with a bounded wait. A QThread still running when it is destroyed aborts the process.
#include <functional>

class QThread;

namespace Workers {
// Registers a worker thread with the call that asks it to end (it must not block).
void Register(QThread *thread, std::function<void()> requestStop);
void Unregister(QThread *thread);
// Asks every running worker to end, newest first, then waits for each, at most timeoutMs in all.
// True when all of them ended in time.
bool StopAll(int timeoutMs = 2000);
// Registered workers whose thread is running.
int RunningCount();
} // namespace Workers
