#pragma once
// The signals that end a run from outside, held over a step that must not
// stop halfway: from its first change that cannot be undone until it has
// reported what it did, so that an operator's Ctrl-C or kill, a hangup or the
// run limit ends the run after the report rather than between a rename and
// its deletes.
//
// The ending signals are SIGINT, SIGTERM, SIGHUP and the run limit's own
// report (run_limit.h) on POSIX; on Windows the console's Ctrl-C, Ctrl-Break
// and close, logoff and shutdown events, and the run limit's report.

namespace platform {

// From now until ReleaseEndingSignals, an ending signal waits instead of
// ending the run. Holding again while held does nothing more (holds do not
// nest: one release ends them). POSIX: the signals are blocked. Windows: a
// Ctrl-C or Ctrl-Break is taken and kept; a close, logoff or shutdown, which
// the system ends the process after in a few seconds whatever it is told,
// waits for the release up to then.
void HoldEndingSignals();

// Ends the hold; nothing where none is held. A signal that came during it
// now takes its course, the handlers of the terminal's session included (the
// terminal is handed back), and the run ends as that signal asks: on POSIX
// by the signal itself (status 128 + its number as the shell sees it), on
// Windows a Ctrl-C or Ctrl-Break by exit() with STATUS_CONTROL_C_EXIT, the
// status Windows' own handler gives it, and the run limit as its report says.
void ReleaseEndingSignals();

// Called once where the run starts: a write beyond the file-size limit
// (ulimit -f) fails with host::Fault::kDiskFull, as on a full disk, instead
// of ending the process (POSIX: SIGXFSZ ignored, so the write gives EFBIG).
// Windows has no such limit: nothing.
void FailWritesBeyondFileSizeLimit();

}  // namespace platform
