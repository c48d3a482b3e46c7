// The terminal on POSIX: termios raw mode held by the session, poll() and
// read() on standard input, write() to standard output, the window's size
// from TIOCGWINSZ and its changes from SIGWINCH (through the session's wake
// pipe).
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/terminal/posix/terminal_session.h"
#include "platform/terminal/system_terminal.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Throws before the session exists: PosixTerminal sets up encoding_ ahead of session_, so a
// redirected output leaves the terminal's modes untouched.
GlyphEncoding OutputTerminalEncoding() {
  if (!isatty(kOutput)) throw std::runtime_error("standard output is not a terminal");
  return TerminalGlyphEncoding();
}

class PosixTerminal : public SystemTerminal {
 public:
  explicit PosixTerminal(bool keyboard)
      : keyboard_(keyboard), encoding_(OutputTerminalEncoding()), session_(keyboard ? kInput : kOutput, kOutput) {}

  GlyphEncoding Encoding() const override { return encoding_; }
  void SetFarewell(std::string_view bytes) override { session_.SetFarewell(bytes); }
  void Leave() override { session_.Leave(); }

  Read ReadBytes(std::string& bytes, std::optional<std::chrono::milliseconds> timeout) override {
    // poll() takes -1 as no time limit; a timeout of 0 only looks at what is already there.
    const int timeout_ms = timeout ? static_cast<int>(timeout->count()) : -1;
    // poll() skips a negative descriptor and leaves its revents 0, so without a keyboard only the
    // session's wake pipe, a signal or the timeout ends the wait.
    pollfd fds[2] = {{keyboard_ ? kInput : -1, POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) < 0) return errno == EINTR ? Read::kDone : Read::kGone;
    if (fds[0].revents & POLLNVAL) return Read::kGone;
    // A timeout or a wake alone is kDone with no bytes added. The wake pipe is not drained here:
    // until TakeRepaintRequest empties it, each further call returns at once.
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return Read::kDone;
    char buffer[512];
    // Reached on a hangup too, since bytes may still be waiting ahead of it; input beyond 512
    // bytes stays for the next call.
    const ssize_t got = read(kInput, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      return Read::kDone;
    }
    // End of input, hangup (EIO) or another failure.
    return (got == 0 || (errno != EINTR && errno != EAGAIN)) ? Read::kGone : Read::kDone;
  }

  bool Write(std::string_view bytes) override {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      // write() may take only part: of 1000 bytes with 600 written, the loop goes on with the last
      // 400.
      const ssize_t written = write(kOutput, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    return true;
  }

  std::optional<WindowSize> Size() override {
    winsize size{};
    // A terminal that does not know its size may report 0 rows or columns, which counts as
    // unknown.
    if (ioctl(kOutput, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
    return WindowSize{size.ws_row, size.ws_col};
  }

  bool TakeRepaintRequest() override { return session_.TakeRepaintRequest(); }

 private:
  bool keyboard_;
  GlyphEncoding encoding_;
  // Declared last, so it is built after encoding_ and destroyed first.
  TerminalSession session_;
};

}  // namespace

std::unique_ptr<SystemTerminal> OpenSystemTerminal(bool keyboard) { return std::make_unique<PosixTerminal>(keyboard); }

bool StandardInputIsTerminal() { return isatty(kInput) != 0; }
bool KeyCanBePressedAtStandardInput() { return StandardInputIsTerminal(); }
bool StandardOutputIsTerminal() { return isatty(kOutput) != 0; }
std::optional<int> StandardOutputColumns() {
  winsize size{};
  if (!StandardOutputIsTerminal() || ioctl(kOutput, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}
// Without a terminal tcgetpgrp() gives -1, which matches no process group, so the answer is false.
bool InForegroundOfStandardOutput() { return tcgetpgrp(kOutput) == getpgrp(); }

}  // namespace platform
