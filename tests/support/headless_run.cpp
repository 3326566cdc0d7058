#include "tests/support/headless_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

std::vector<std::string> clean_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("VOSK_", 0) == 0 || v.rfind("KTDIR=", 0) == 0 || v.rfind("BLASTER=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 ||
            v.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

namespace {

int spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const posix_spawn_file_actions_t* actions) {
    std::vector<std::string> argv_s = {program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s = env;
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp_and_remove(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(p, ec);
    return text;
}

}  // namespace

int spawn_and_wait(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
    return spawn(program, args, env, nullptr);
}

ProgramRun spawn_and_capture(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& env) {
    char tmpl[] = "/tmp/vosk-output-XXXXXX";
    ProgramRun r;
    if (!mkdtemp(tmpl)) return r;
    const fs::path dir = tmpl;
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    r.exit_code = spawn(program, args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    r.out = slurp_and_remove(out);
    r.err = slurp_and_remove(err);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

void copy_demo_drives(const fs::path& demo, const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy(demo / "c", dir / "c", fs::copy_options::recursive);
    fs::copy(demo / "d", dir / "d", fs::copy_options::recursive);
    fs::create_directories(dir / "c" / "VOSK");
}

}  // namespace testing_support
