#pragma once
// A bound on the whole run, for the runs nobody watches (cron, a script): a
// lock that never answers (a hard NFS mount whose lock manager is gone) must
// not keep the run, and the next day's behind it, waiting for ever.
#include <chrono>
#include <string>

namespace platform {

// The line the run ends with: "configtool: the run took longer than 3600
// seconds and was ended" (a limit of no whole seconds in ms).
std::string RunLimitReport(std::chrono::milliseconds limit);

// From now on the run lasts at most `limit`. Then, where the process can
// still act, the line "configtool: the run took longer than <limit> and was
// ended" goes to standard error and the run ends as by SIGTERM (the
// terminal handed back; a half-written file is what an interrupted run
// leaves, which the next run or check --fix clears). Where it cannot (a call
// waiting in the kernel that only a signal whose default action ends the
// process interrupts), it is ended `grace` later by such a signal (SIGALRM on
// POSIX; on Windows, where TerminateProcess reaches every wait, the end of a
// held step's grace). While a step holds the ending signals
// (ending_signals.h), the line and the end wait for its release; the end
// `grace` later does not, so a step that waits in the kernel still cannot
// keep the run. Called once, before the first file is opened.
void LimitRunTime(std::chrono::milliseconds limit, std::chrono::milliseconds grace);

}  // namespace platform
