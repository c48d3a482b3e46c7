#pragma once
// The file operations a failure test runs, each with what it needs laid out
// first; `arm` plans the failure just before the call that is to meet it, so
// that the laying out itself never fails.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_services.h"
#include "tests/support/files_fixture.h"
#include "tests/support/temporary_directory.h"

namespace failing_operations {

enum class Operation { kOpenInput, kCreateOutput, kPutRecord, kCloseOutput, kRename, kKill, kReadLine };

inline void Run(Operation operation, test_support::TemporaryDirectory& dir, platform::FileServices& files,
                const std::function<void()>& arm) {
  using platform::FileMode;
  using platform::Sharing;
  dir.Write("old.dat", "line\r\n");
  switch (operation) {
    case Operation::kOpenInput:
      arm();
      files.Open("old.dat", 1, FileMode::kInput, Sharing::kOrdinary);
      break;
    case Operation::kCreateOutput:
      arm();
      files.Open("new.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
      break;
    case Operation::kPutRecord: {
      files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 4);
      const std::uint8_t record[4] = {1, 2, 3, 4};
      arm();
      files.PutRecord(1, 1, record);
      files.Close(1);  // records of an exclusive file are written by the close at the latest
      break;
    }
    case Operation::kCloseOutput:
      files.Open("new.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
      files.WriteLine(1, "text");
      arm();
      files.Close(1);
      break;
    case Operation::kRename:
      arm();
      files.Rename("old.dat", "new.dat");
      break;
    case Operation::kKill:
      arm();
      files.Kill("old.dat");
      break;
    case Operation::kReadLine:
      files.Open("old.dat", 1, FileMode::kInput, Sharing::kOrdinary);
      arm();
      EXPECT_EQ(files.ReadLine(1), "line");
      break;
  }
}

// Every write of node1.cfg, written whole in `lines` lines of 1000 bytes (so
// in several writes), fails in turn as `fail_write(k)` plans it: the fatal
// message is "Disk full", the old file stays whole, and after CloseAll (what
// the fatal error report does) nothing is left beside it; once no write
// fails, the new file is all there.
inline void FailEachWriteOfAWholeFile(test_support::TemporaryDirectory& dir, platform::FileServices& files, int lines,
                                      const std::function<void(int)>& fail_write,
                                      const std::function<void()>& clear_failures) {
  using platform::FileMode;
  using platform::Sharing;
  const std::string old_content = "the old file\r\n";
  const std::string line(1000, 'n');
  for (int failing = 1;; ++failing) {
    dir.Write("node1.cfg", old_content);
    fail_write(failing);
    const std::string message = files_test::FatalMessage([&] {
      files.Open("node1.cfg", 1, FileMode::kOutput, Sharing::kExclusive);
      for (int i = 0; i < lines; ++i) files.WriteLine(1, line);
      files.Close(1);
    });
    files.CloseAll();
    clear_failures();
    if (message == "(none)") {
      EXPECT_GT(failing, 3);  // the file took several writes, each of which failed once
      EXPECT_EQ(dir.Read("node1.cfg").size(), static_cast<std::size_t>(lines) * 1002u);
      break;
    }
    EXPECT_EQ(message, "Disk full") << "write " << failing;
    EXPECT_EQ(dir.Read("node1.cfg"), old_content) << "write " << failing;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"node1.cfg"}) << "write " << failing;
    ASSERT_LT(failing, 200) << "the writes never end";
  }
}

}  // namespace failing_operations
