#include "tests/support/headless_run.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

std::vector<std::string> clean_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("VOSK_", 0) == 0 || v.rfind("KTDIR=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 ||
            v.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

int spawn_and_wait(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
    std::vector<std::string> argv_s = {program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s = env;
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void copy_demo_drives(const fs::path& demo, const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy(demo / "c", dir / "c", fs::copy_options::recursive);
    fs::copy(demo / "d", dir / "d", fs::copy_options::recursive);
    fs::create_directories(dir / "c" / "VOSK");
}

}  // namespace testing_support
