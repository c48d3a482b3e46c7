#pragma once
// Between the hold of the ending signals (ending_signals.cpp) and the run
// limit (run_limit.cpp), which unblocks its own signals where it starts.
#include <csignal>

namespace platform {

// Unblocks `signals` now; those among them that a hold of the ending signals
// keeps blocked are unblocked at its release instead.
void UnblockUnlessHeld(const sigset_t& signals);

}  // namespace platform
