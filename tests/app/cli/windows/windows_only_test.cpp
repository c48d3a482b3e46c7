// What only Windows itself can show of the command line, each test skipped
// under wine with what wine lacks: the README's Task Scheduler line run as
// a task (its Last Run Result read back), a file whose access list lets this
// user only read it, and a game reached by a UNC path.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "node_process.h"  // the system's own, tests/support/<system>/
#include "tests/app/cli/cli_harness.h"
#include "tests/support/windows/command_line.h"
#include "tests/support/windows/under_wine.h"

namespace cli_test {
namespace {

struct Output {
  int status = -1;
  std::string out;
};

// A program of the system's by its name, with its standard output read.
Output RunSystemProgram(const std::string& program, const std::vector<std::string>& arguments) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return {};
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  std::wstring line = test_support::CommandLine(test_support::Wide(program), arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  CloseHandle(write_end);
  Output output;
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) output.out.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    output.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(read_end);
  return output;
}

// The Last Run Result of a task, as schtasks tells it (its seventh column);
// nothing while the task has not run or still runs.
std::optional<long> LastRunResult(const std::string& task) {
  const Output query = RunSystemProgram("schtasks.exe", {"/Query", "/TN", task, "/V", "/FO", "CSV", "/NH"});
  if (query.status != 0) return std::nullopt;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : query.out.substr(0, query.out.find('\n'))) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) fields.push_back(std::exchange(field, {}));
    else if (c != '\r') field += c;
  }
  fields.push_back(field);
  if (fields.size() < 7) return std::nullopt;
  const long result = std::strtol(fields[6].c_str(), nullptr, 10);
  constexpr long kRunning = 0x41301, kNotYetRun = 0x41303;
  if (result == kRunning || result == kNotYetRun) return std::nullopt;
  return result;
}

class Task {
 public:
  explicit Task(std::string name) : name_(std::move(name)) {}
  ~Task() { RunSystemProgram("schtasks.exe", {"/Delete", "/TN", name_, "/F"}); }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The README's line, run by Task Scheduler whether its user is logged on or
// not: the console it gives /M is nobody's, so the report of a held file
// must not wait for a key, and the task's result is the status, 75.
TEST(ScheduledMaintenance, AHeldFileEndsTheTaskWith75AndNoWait) {
  SKIP_UNDER_WINE("has no Task Scheduler that runs a task");
  const Game game({{1, 3}, {2, 0}});
  files_test::NodeProcess node(NODE_STANDIN, AsShown(game / "player.dat"), "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  const Task task("ConfigTool test " + std::to_string(GetCurrentProcessId()));
  const std::string run = "\"" + AsShown(CONFIGTOOL_BINARY) + "\" -C \"" + AsShown(game.Path()) + "\" /M";
  // As SYSTEM, as the README has it, where this user may; else as this user
  // without a password (S4U), which runs the same way, on no desktop.
  Output made = RunSystemProgram("schtasks.exe", {"/Create", "/TN", task.Name(), "/SC", "ONCE", "/ST", "23:59", "/RU",
                                                  "SYSTEM", "/TR", run, "/F"});
  if (made.status != 0) {
    made = RunSystemProgram("schtasks.exe",
                            {"/Create", "/TN", task.Name(), "/SC", "ONCE", "/ST", "23:59", "/NP", "/TR", run, "/F"});
  }
  if (made.status != 0) GTEST_SKIP() << "schtasks may not make a task here (an administrator may): " << made.out;
  ASSERT_EQ(RunSystemProgram("schtasks.exe", {"/Run", "/TN", task.Name()}).status, 0);
  // Waits for the task's end, bounded: a task that waits for a key never ends.
  std::optional<long> result;
  for (int look = 0; look < 1200 && !result; ++look) {
    result = LastRunResult(task.Name());
    if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(result.has_value()) << "the task did not end: its /M waits";
  EXPECT_EQ(*result, 75);
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 3}, {2, 0}})) << "nothing changed";
}

// The access list lets this user read the node file, not write it: the
// write fails as the read-only attribute does, "Path/File access error".
TEST(AccessLists, AFileThisUserMayOnlyReadIsAnAccessErrorAndStays) {
  SKIP_UNDER_WINE("keeps no access list of a file's own (it derives one from the Unix permission bits)");
  const Game game;
  game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  const std::string before = game.Read("node1.cfg");
  // Only reading, for Everyone, nothing handed down from the game directory.
  const Output set = RunSystemProgram("icacls.exe", {AsShown(game / "node1.cfg"), "/inheritance:r", "/grant:r", "*S-1-1-0:(R)"});
  ASSERT_EQ(set.status, 0) << set.out;
  const Result run = game.Configtool({"node", "1", "--bbs-name", "New"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Path/File access error"), std::string::npos) << run.err;
  RunSystemProgram("icacls.exe", {AsShown(game / "node1.cfg"), "/reset"});
  EXPECT_EQ(game.Read("node1.cfg"), before);
}

// The game through the administrative share of its drive, \\localhost\C$.
TEST(UncPaths, ReachTheGameAndAreShownAsTyped) {
  SKIP_UNDER_WINE("has no shares of a drive");
  const Game game;
  game.Write("DATA/umn.dat", " 1 \r\n");
  const std::string local = AsShown(game.Path());
  const std::string unc = "\\\\localhost\\" + local.substr(0, 1) + "$" + local.substr(2);
  if (GetFileAttributesW(test_support::Wide(unc).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no administrative share " << unc.substr(0, unc.find('$') + 1) << " here";
  const Result run = Configtool({"-C", unc, "check"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Game directory \\\\localhost\\"), std::string::npos) << run.out;
  const Result node = Configtool({"-C", unc, "node", "1", "--drop-file", "C:\\DOOR.SYS", "--bbs-name", "Pit",
                                  "--sysop-first", "Ann", "--sysop-last", "Lee"});
  EXPECT_EQ(node.status, 0) << node.err;
  EXPECT_EQ(game.Read("node1.cfg"), "C:\\DOOR.SYS\r\nPit\r\nAnn\r\nLee\r\n");
}

}  // namespace
}  // namespace cli_test
