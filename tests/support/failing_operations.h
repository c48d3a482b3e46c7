#pragma once
// The file operations a failure test runs, each with what it needs laid out
// first; `arm` plans the failure just before the call that is to meet it, so
// that the laying out itself never fails.
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "platform/files/file_services.h"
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

}  // namespace failing_operations
