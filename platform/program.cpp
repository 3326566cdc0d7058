// Starting sibling programs: by argument vector, never through a shell.
#include "platform/ascii.h"
#include "platform/machine.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// Runs another program as a child process, waits for it and takes its results into this machine.
// Settings go down through the environment; machine time, flags and folder data come back through
// a pipe that program_report_exit writes and real_starter reads. The quit and no-window marks
// climb the chain of programs this way, each parent setting its own mark before it ends. Sound and
// window are given up before the child starts and taken back once its report is read.
extern char** environ;

namespace pc {
namespace detail {

namespace {

// When set, it replaces real_starter entirely; an empty one brings the real one back.
Starter g_starter;
// Keyed by the lower-case base name, so KT.EXE and kt share one count.
std::map<std::string, int> g_runs;  // runs of each program so far
bool g_user_quit = false;           // the user closed the window
bool g_no_window = false;           // a window could not be opened (it has been said)

std::string bin_dir() {
    if (const char* b = ::getenv("VOSK_BIN"); b && *b) return b;
    return executable_folder();
}

// The name must already be in lower case, as program_base_name leaves it, because only the
// directory entries are lowered here. An empty result means no match.
std::string find_program(const std::string& want) {
    if (want.empty() || want == "." || want == "..") return "";
    std::string dir = bin_dir();
    std::vector<std::string> hits;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (lower(n) != want) continue;
            std::string full = dir + "/" + n;
            struct stat st;
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
                hits.push_back(full);
        }
        ::closedir(d);
    }
    if (hits.empty()) return "";
    // readdir gives no fixed order, so sorting makes the choice repeatable when names differ only
    // in case: KT comes before kt.
    std::sort(hits.begin(), hits.end());
    return hits.front();
}

// The descriptor number the child finds its end of the pipe under; VOSK_REPORT_FD tells it.
constexpr int kReportFd = 250;

// Blocks until the child ends. Returns its exit status, 128 plus the signal number if a signal
// ended it, or -1 if it was not found or could not be started. It does not come back when the
// child reports a quit or a missing window.
int real_starter(const std::string& name, const std::vector<std::string>& args) {
    Machine& M = m();
    std::string want = program_base_name(name);
    std::string path = find_program(want);
    if (path.empty()) return -1;
    int run = ++g_runs[want];
    dos_make_default_drives();

    // Environment: the host's, with the machine's own settings on top.
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    for (const std::string& kv : child_environment()) {
        size_t eq = kv.find('=');
        env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    env["VOSK_RUN"] = std::to_string(run);
    if (M.player_told) env["VOSK_TOLD"] = "1";
    // Its captures are named after it ("ktmain-2-000005.png", "ktmain-2-last.png").
    env["VOSK_CAPTURE_PREFIX"] = M.capture_prefix + want + "-" + std::to_string(run) + "-";
    if (M.headless) {
        env["VOSK_BACKEND"] = "headless";
        if (M.limit) {
            // The child gets only the time still left. A spent limit becomes 0.000001, the
            // smallest value that does not print as zero, because a limit of 0 means none here.
            double left = M.limit > M.now ? double(M.limit - M.now) / double(kUnitsPerSecond) : 0.000001;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6f", std::max(left, 0.000001));
            env["VOSK_MAX_VTIME"] = buf;
        }
    }
    int pipefd[2] = {-1, -1};
    // Close-on-exec keeps both original ends out of the child; the copy made by dup2 does not
    // inherit the flag and survives. Without a pipe the child still runs, only unreported.
    if (::pipe2(pipefd, O_CLOEXEC) == 0) env["VOSK_REPORT_FD"] = std::to_string(kReportFd);
    std::vector<std::string> env_strings;
    for (auto& [k, v] : env) env_strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // Pointers are taken only after env_strings is complete, since a growing vector would move the
    // strings. The same holds for argv below.
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_s;
    argv_s.push_back(path);
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (pipefd[1] >= 0) posix_spawn_file_actions_adddup2(&fa, pipefd[1], kReportFd);

    // Puts out this program's buffered text before the child can print its own.
    std::fflush(stdout);
    std::fflush(stderr);
    audio_suspend();
    if (!M.headless) host::hide_window(true);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end must go, or the read loop below would never see the end
    // of the pipe.
    if (pipefd[1] >= 0) ::close(pipefd[1]);
    int code = -1;
    if (rc == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) code = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) code = 128 + WTERMSIG(status);
    }
    // The child tells how much machine time it used, whether the user
    // closed its window and whether it could not open one.
    std::string report;
    if (pipefd[0] >= 0) {
        char buf[256];
        ssize_t n;
        while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0 && report.size() < 65536) report.append(buf, size_t(n));
        ::close(pipefd[0]);
    }
    unsigned long long used = 0;
    int quit = 0, told = 0, no_window = 0;
    // An empty or unreadable report leaves time and flags at 0; a shorter line sets just the
    // fields it has.
    if (std::sscanf(report.c_str(), "vtime=%llu quit=%d told=%d nowindow=%d", &used, &quit, &told, &no_window) < 1)
        used = 0;
    if (told) M.player_told = true;
    // Everything after the first line is the child's dos_folders_report text.
    if (size_t nl = report.find('\n'); nl != std::string::npos) dos_adopt_folders(report.substr(nl + 1));
    if (M.headless) {
        // The parent's clock moves on by the child's run (at least 1/70 s).
        M.now += std::max<Units>(Units(used), kUnitsPerFrame);
        recompute_next_event();
    }
    if (!M.headless) host::hide_window(false);
    audio_resume();
    if (quit) {
        // Set before exiting so that this program's own report can carry quit=1 further up.
        g_user_quit = true;
        exit_program(0);
    }
    if (no_window) {
        // Said once by the child; the rest of the game would only say it again.
        g_no_window = true;
        // A child's status of 0 or -1 must not look like success here, so it becomes 1.
        exit_program(code > 0 ? code : 1);
    }
    if (rc != 0) return -1;
    return code;
}

}  // namespace

// Does nothing without a report descriptor, and closes it after use, so a second call writes
// nothing.
void program_report_exit() {
    Machine& M = m_raw();
    if (M.report_fd < 0) return;
    char buf[96];
    // Field names and order must match the sscanf in real_starter.
    int n = std::snprintf(buf, sizeof buf, "vtime=%llu quit=%d told=%d nowindow=%d\n",
                          static_cast<unsigned long long>(M.now), g_user_quit ? 1 : 0, M.player_told ? 1 : 0,
                          g_no_window ? 1 : 0);
    if (n > 0) {
        std::string report = std::string(buf, size_t(n)) + dos_folders_report();
        for (size_t done = 0; done < report.size();) {
            // A write may take only part of the text, so the loop goes on from done; an
            // interrupted one is tried again, any other failure gives up the rest.
            ssize_t w = ::write(M.report_fd, report.data() + done, report.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += size_t(w);
        }
    }
    ::close(M.report_fd);
    M.report_fd = -1;
}

void mark_user_quit() { g_user_quit = true; }

std::string executable_folder() {
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

void mark_no_window() { g_no_window = true; }

// The starter and the quit mark are left as they are.
void program_reset() {
    g_runs.clear();
    g_no_window = false;
}

}  // namespace detail

using namespace detail;

// Turns a DOS or host path into the key used for lookup and run counts: C:\GAMES\KT.EXE gives kt.
// Only one extension is cut, so a.com.exe gives a.com, and a bare .exe stays whole.
std::string program_base_name(const std::string& path) {
    std::string s = path.substr(path.find_last_of("\\/:") + 1);  // npos + 1 = 0
    s = lower(s);
    for (const char* ext : {".exe", ".com", ".bat"}) {
        const size_t n = std::strlen(ext);
        if (s.size() > n && s.compare(s.size() - n, n, ext) == 0) {
            s.resize(s.size() - n);
            break;
        }
    }
    return s;
}

std::string program_folder() { return bin_dir(); }

// A replacement starter receives the name as the caller gave it, not reduced to its base name.
int run_program(const std::string& name, const std::vector<std::string>& args) {
    m();
    if (g_starter) return g_starter(name, args);
    return real_starter(name, args);
}

void set_program_starter(Starter s) { g_starter = std::move(s); }

}  // namespace pc
