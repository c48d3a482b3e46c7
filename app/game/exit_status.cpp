#include "app/game/exit_status.h"

#include "platform/files/dos_errors.h"

namespace app::game {

int ExitStatusFor(const platform::FatalError& error) {
  // Once something is final, trying the run again would do it twice (a
  // second day of age for every player): only a run that changed nothing
  // asks to be tried again.
  if (error.AlreadyDone().empty() && error.DosError() == platform::dos_error::kSharingViolation) return kExitInUse;
  return kExitFailure;
}

}  // namespace app::game
