// Which host calls the worker thread may still make, and whether it may go on at all.
//
// Every worker runs under the stop generation that was current when it was started; every stop
// moves the generation on. From then on that worker makes no host call (no send, no log line)
// after the one it is in, and ends at its next check, even when a new session has started in the
// meantime. Calls from any other thread pass unchecked.
#pragma once

#include <cstdint>
#include <thread>

namespace velmora::worker_gate {

// The generation a worker started now runs under.
std::uint64_t currentGeneration();
// Moves the generation on, so that the running worker stops: it begins no host call afterwards.
void closeForRunningWorker();

// Marks the calling thread as the worker of `generation`; first thing on a worker thread. False
// when too many workers are still alive (stuck in host calls): that one must end at once.
[[nodiscard]] bool enterWorker(std::uint64_t generation);
// Last thing on a worker thread.
void leaveWorker();
[[nodiscard]] bool onWorkerThread();
// Whether any worker thread has entered and not yet left, whichever its generation.
[[nodiscard]] bool anyWorkerAlive();

// False only on a worker thread whose generation has passed.
[[nodiscard]] bool workerMayContinue();
// The same test, as a plain function for the log routing of the utilities.
[[nodiscard]] bool mayCallHost();

}  // namespace velmora::worker_gate
