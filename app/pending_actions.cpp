// TEMPORARY: stand-ins until the actions are built.
// Nothing may ship with this file.
#include "app/actions.h"

namespace app {
void NodeSetup(Program& program) { (void)program; }
}  // namespace app
