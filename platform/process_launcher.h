// Starting a program that runs on its own, outside the calling process.
//
// The module lives inside a host process with threads of its own, and may be unloaded while a
// program it started still runs. So the program is started from a short-lived intermediate child
// that the caller waits for at once: the program becomes a child of init, nobody has to wait for it
// later, no zombie is left behind and no thread of ours outlives the call. Between fork and exec
// only async-signal-safe calls are made.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program` with `arguments` (argv[0] is `program` itself) and does not wait for it to end.
// A name without '/' is looked up in PATH the way execvp does, but a file that is not an executable
// is never handed to a shell. The program gets the caller's environment, its own session, the
// default signal dispositions and mask, and no descriptors beyond 0, 1 and 2.
// Returns 0 once the program's image is running, else an errno value: ENOENT when it is not found,
// EACCES when it may not be run, ENOEXEC when it is no executable, EINVAL for an empty program or
// an argument holding a NUL, or the error of a failed fork or exec.
int launchDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
