// Which module a fatal error names: the innermost utility module it left,
// the main module where it left none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/fatal_error.h"

namespace {

std::string ModuleOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const platform::FatalError& error) {
    return error.Module();
  }
  return "no failure";
}

TEST(ModuleNaming, TheInnermostModuleTheFailureLeftIsNamed) {
  EXPECT_EQ(ModuleOf([] { throw platform::FatalError("Overflow"); }), platform::kMainModule);
  EXPECT_EQ(ModuleOf([] { platform::InModule("IO", [] { throw platform::FatalError("Overflow"); }); }), "IO");
  EXPECT_EQ(ModuleOf([] {
              platform::InModule("SYSTEM", [] {
                platform::InModule("FINDFILE", [] { throw platform::FatalError("Path not found"); });
              });
            }),
            "FINDFILE");
}

TEST(ModuleNaming, AFailureAfterTheModuleReturnedNamesTheCaller) {
  EXPECT_EQ(platform::InModule("CURDRIVE", [] { return 3; }), 3);
  EXPECT_EQ(ModuleOf([] {
              platform::InModule("SYSTEM", [] {
                try {
                  platform::InModule("CHKDISK", [] { throw platform::FatalError("Disk not ready"); });
                } catch (const platform::FatalError&) {
                  // a probe that fails is no failure of the program
                }
                throw platform::FatalError("Array to small");
              });
            }),
            "SYSTEM");
  EXPECT_EQ(ModuleOf([] { throw platform::FatalError("Illegal function call"); }), platform::kMainModule);
}

}  // namespace
