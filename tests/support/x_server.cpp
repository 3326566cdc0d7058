/*
 * Starts programs beside a test and makes sure they end with it. Process forks and executes a
 * program with its streams on files, then either wait_exit() collects its exit code or the
 * destructor ends it. XServer builds on that: it hands Xvfb the write end of a pipe as descriptor
 * 3 and reads the chosen display number from the other end. A failed start throws nothing, so
 * callers check started() or an empty display().
 */
#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/headless_run.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into v's own strings, so v must stay alive and unchanged while they are in
// use; the closing null is what execve needs.
std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::string on_path(const std::string& name) {
    const char* p = ::getenv("PATH");
    std::stringstream ss(p ? p : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        // An empty PATH entry means the current folder: "/usr/bin::/bin" tries ./name second.
        const fs::path f = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(f.c_str(), X_OK) == 0) return f.string();
    }
    return "";
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        // The clock is read only after done() has failed, so even a limit of 0 tests it once.
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

Process::Process(std::vector<std::string> argv, std::vector<std::string> env, const std::string& out,
                 const std::string& err, int pass_fd) {
    const int in_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Built before the fork, because the child of a threaded process must not allocate memory
    // before execve.
    auto av = c_strings(argv);
    auto ev = c_strings(env);
    const pid_t parent = ::getpid();
    // If a file could not be opened, pid_ stays -1 and started() is false.
    if (in_fd >= 0 && out_fd >= 0 && err_fd >= 0) pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        if (pass_fd >= 0) ::dup2(pass_fd, 3);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect would never trigger the death signal, so the
        // child checks that it still has the same one. A failed execve shows up as exit code 127,
        // not as started() being false.
        if (::getppid() == parent) ::execve(av[0], av.data(), ev.data());
        ::_exit(127);
    }
    for (int fd : {in_fd, out_fd, err_fd})
        if (fd >= 0) ::close(fd);
}

Process::~Process() {
    // With code_ set the child has been reaped and its id may belong to another process, so it
    // must not be signalled.
    if (pid_ <= 0 || code_) return;
    ::kill(pid_, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (Clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> Process::wait_exit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    // A child can be reaped only once, so the first result is kept for later calls.
    if (code_) return code_;
    wait_until(
        [&] {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) code_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return code_.has_value();
        },
        limit);
    return code_;
}

XServer::XServer(const std::string& xvfb, int w, int h, const fs::path& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    proc_.emplace(
        std::vector<std::string>{xvfb, "-displayfd", "3", "-screen", "0",
                                 std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten", "tcp", "-noreset"},
        clean_environment({}), (dir / "xvfb.out").string(), (dir / "xvfb.err").string(), fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string got;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (proc_->started() && Clock::now() < end && got.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        // The short timeout lets the loop look at its 10 s deadline again while the server is
        // silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        // The parent's write end is closed by now, so a server that exits early gives end of file
        // here instead of using up the whole wait.
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    ::close(fds[0]);
    // The newline proves the number is complete, as it may arrive in pieces: "99\n" gives ":99",
    // while a bare "9" leaves display_ empty.
    if (got.find('\n') != std::string::npos) display_ = ":" + got.substr(0, got.find('\n'));
}

}  // namespace testing_support
