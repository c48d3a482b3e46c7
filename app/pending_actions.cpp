// TEMPORARY: stand-ins until the file services and the actions are built.
// Nothing may ship with this file.
#include "app/actions.h"
#include "platform/fatal_report.h"

namespace platform {
void FileServices::CloseAll() {}
int ReportFatalError(const FatalError&, Console&, FileServices&) { return 1; }
}  // namespace platform

namespace app {
void NodeSetup(Program& program) { (void)program; }
void GameReset(Program&) {}
void DailyMaintenance(Program&) {}
}  // namespace app
