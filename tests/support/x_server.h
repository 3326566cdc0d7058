// Programs started beside a test under a real X server (Xvfb): a started
// process that ends with its owner, and the server on a display it picks.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The full path of a program on PATH, or "" when there is none.
std::string on_path(const std::string& name);

// Polls `done` every 10 ms until it holds or `limit` has passed.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A started process, ended by its own id when the object goes, or asked to
// end when the owning process dies (killed at a time limit) before that.
class Process {
public:
    // stdin from /dev/null, stdout and stderr into the files, `pass_fd` as 3.
    Process(std::vector<std::string> argv, std::vector<std::string> env, const std::string& out, const std::string& err,
            int pass_fd = -1);
    // Asked to end first, so it cleans up after itself (an X server removes
    // its socket and lock file); killed when it has not gone after 5 s.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit code once it ended by itself (waiting up to `limit`; -1 for a
    // signal), else nothing.
    std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    pid_t pid_ = -1;
    std::optional<int> code_;
};

// One Xvfb with a screen of the given size; its output goes into `dir`.
class XServer {
public:
    XServer(const std::string& xvfb, int w, int h, const std::filesystem::path& dir);
    // ":N" once the server takes connections; "" when it did not start.
    const std::string& display() const { return display_; }

private:
    std::optional<Process> proc_;
    std::string display_;
};

}  // namespace testing_support
