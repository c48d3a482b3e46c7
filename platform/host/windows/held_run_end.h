#pragma once
// Between the hold of the ending signals (ending_signals.cpp) and the run
// limit (run_limit.cpp), which ends the run from a thread of the system's.

namespace platform {

// Where the ending signals are held, `end` is kept to run at their release
// (on the releasing thread) and true is returned; else false, and the caller
// ends the run itself. Safe on any thread.
bool EndAtReleaseIfHeld(void (*end)());

}  // namespace platform
