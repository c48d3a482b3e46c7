#include "platform/terminal/posix/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// Everything the signal handlers touch is here, set up before they are
// armed; they use only async-signal-safe calls.
int g_terminal = -1;  // whose modes the session sets
int g_output = -1;
termios g_saved{};
termios g_raw{};
volatile sig_atomic_t g_open = 0;  // a session exists and has not left
volatile sig_atomic_t g_raw_now = 0;
volatile sig_atomic_t g_repaint = 0;
int g_wake[2] = {-1, -1};

// Two buffers, so a handler always finds a whole farewell.
constexpr std::size_t kFarewellSize = 96;
char g_farewell[2][kFarewellSize];
volatile sig_atomic_t g_farewell_length[2] = {0, 0};
volatile sig_atomic_t g_farewell_current = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kAllSignals[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,
                               SIGFPE, SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_previous[sizeof kAllSignals / sizeof kAllSignals[0]];

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void EnterRaw() {
  tcsetattr(g_terminal, TCSADRAIN, &g_raw);
  g_raw_now = 1;
}

void HandBack() {
  if (!g_raw_now) return;
  // The shell may already have taken the terminal back (a job of several
  // processes counts as stopped once the others are): with SIGTTOU blocked
  // the kernel lets a background process restore the modes instead of
  // stopping it halfway, where it would never be resumed properly.
  sigset_t tty_output;
  sigset_t previous;
  sigemptyset(&tty_output);
  sigaddset(&tty_output, SIGTTOU);
  sigprocmask(SIG_BLOCK, &tty_output, &previous);
  const int current = g_farewell_current;
  WriteAll(g_output, g_farewell[current], static_cast<std::size_t>(g_farewell_length[current]));
  tcsetattr(g_terminal, TCSADRAIN, &g_saved);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  g_raw_now = 0;
}

void Wake() {
  if (g_wake[1] >= 0) {
    [[maybe_unused]] ssize_t ignored = write(g_wake[1], "w", 1);
  }
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Restore the terminal, then let the signal do what it would have done.
void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  HandBack();
  signal(signal_number, SIG_DFL);
  Unblock(signal_number);
  raise(signal_number);
  errno = saved_errno;
}

void OnStop(int) {
  const int saved_errno = errno;
  const bool was_raw = g_raw_now;
  HandBack();
  signal(SIGTSTP, SIG_DFL);
  Unblock(SIGTSTP);
  raise(SIGTSTP);  // stopped here until SIGCONT
  signal(SIGTSTP, OnStop);
  if (was_raw && g_open) {
    EnterRaw();
    g_repaint = 1;
    Wake();
  }
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  // Also after a stop that did not pass through OnStop (SIGSTOP): the shell
  // may have reset the modes meanwhile.
  if (g_open) {
    EnterRaw();
    g_repaint = 1;
    Wake();
  }
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  g_repaint = 1;
  Wake();
  errno = saved_errno;
}

void HandBackAtExit() { HandBack(); }

void Arm() {
  for (std::size_t i = 0; i < sizeof kAllSignals / sizeof kAllSignals[0]; ++i) {
    const int number = kAllSignals[i];
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    sigaction(number, nullptr, &g_previous[i]);
    // A signal the program was started to ignore (nohup, a background job)
    // stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    bool ending = false;
    for (int e : kEndingSignals) ending = ending || e == number;
    if (ending) {
      action.sa_handler = OnEndingSignal;
    } else {
      action.sa_handler = number == SIGTSTP ? OnStop : number == SIGCONT ? OnContinue : OnResize;
      action.sa_flags = SA_RESTART;
    }
    sigaction(number, &action, nullptr);
  }
}

void Disarm() {
  for (std::size_t i = 0; i < sizeof kAllSignals / sizeof kAllSignals[0]; ++i)
    sigaction(kAllSignals[i], &g_previous[i], nullptr);
}

}  // namespace

TerminalSession::TerminalSession(int terminal_fd, int output_fd) {
  if (g_open) throw std::logic_error("the terminal is already taken");
  if (tcgetattr(terminal_fd, &g_saved) != 0) throw std::runtime_error("no terminal to take");
  if (pipe(g_wake) != 0) throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  for (int fd : g_wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_terminal = terminal_fd;
  g_output = output_fd;
  g_raw = g_saved;
  g_raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  g_raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  g_raw.c_cflag |= CS8;
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  g_farewell_length[0] = 0;
  g_farewell_length[1] = 0;
  g_repaint = 0;
  static bool at_exit_registered = false;
  if (!at_exit_registered) at_exit_registered = std::atexit(HandBackAtExit) == 0;
  g_open = 1;
  Arm();
  EnterRaw();
}

TerminalSession::~TerminalSession() { Leave(); }

void TerminalSession::SetFarewell(std::string_view bytes) {
  const int next = 1 - g_farewell_current;
  const std::size_t length = bytes.size() < kFarewellSize ? bytes.size() : kFarewellSize;
  std::memcpy(g_farewell[next], bytes.data(), length);
  g_farewell_length[next] = static_cast<sig_atomic_t>(length);
  g_farewell_current = next;
}

void TerminalSession::Leave() {
  if (!g_open) return;
  g_open = 0;
  HandBack();
  Disarm();
  for (int& fd : g_wake) {
    close(fd);
    fd = -1;
  }
}

int TerminalSession::WakeFd() const { return g_wake[0]; }

bool TerminalSession::TakeRepaintRequest() {
  char drain[64];
  while (read(g_wake[0], drain, sizeof drain) > 0) {
  }
  const bool requested = g_repaint != 0;
  g_repaint = 0;
  return requested;
}

}  // namespace platform
