/*
 * Starts programs as child processes in a controlled environment and prepares the files they read.
 * A typical run copies the drives, builds its settings with game_environment, passes them through
 * clean_environment and hands the result to one of the two spawn functions. Both share one helper
 * that blocks until the child ends. The remaining functions read and write whole files, for
 * setting up a run or looking at what it left.
 */
#include "platform/bytes.h"
#include "tests/support/headless_run.h"

#include "tests/support/scratch.h"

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
    const auto set_by_extra = [&](const std::string& v) {
        // The name keeps its "=", so that PATH= in the host environment is not displaced by an
        // extra PATHEXT=.
        const std::string name = v.substr(0, v.find('=') + 1);
        for (const std::string& x : extra)
            if (x.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // "VOSK_" has no "=" and so drops the whole family, while the other prefixes match one
        // exact name.
        if (v.rfind("VOSK_", 0) == 0 || v.rfind("KTDIR=", 0) == 0 || v.rfind("BLASTER=", 0) == 0 ||
            v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || set_by_extra(v))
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
    // posix_spawn takes arrays of non-const char pointers ending in null. The strings are copied
    // here and the pointers taken only once both vectors are complete, since later growth could
    // move the strings and leave the pointers dangling.
    std::vector<std::string> env_s = env;
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The program is used as a path, without a search through PATH.
    if (posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit code and gives -1, the same as a failed start.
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
    ProgramRun r;
    const TempFolder dir("output");
    // The output goes to files rather than pipes, because the parent reads only after the child
    // has ended and a full pipe would block both for ever.
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before the program starts, so the test's own stdout and
    // stderr stay as they are.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    r.exit_code = spawn(program, args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    r.out = slurp_and_remove(out);
    r.err = slurp_and_remove(err);
    return r;
}

void copy_demo_drives(const fs::path& demo, const fs::path& dir) {
    fs::create_directories(dir);
    // Without an overwrite option the copy throws when a file is already there, so the target must
    // not hold an earlier copy.
    fs::copy(demo / "c", dir / "c", fs::copy_options::recursive);
    fs::copy(demo / "d", dir / "d", fs::copy_options::recursive);
    fs::create_directories(dir / "c" / "VOSK");
}

std::vector<std::string> game_environment(const fs::path& dir, const std::string& keys, const std::string& max_vtime,
                                          const std::string& capture_at) {
    // The temporary stream closes at the end of this statement, so the keys are on disk before a
    // program can be started. The folder must already exist.
    std::ofstream(dir / "keys.txt") << keys;
    std::vector<std::string> env = {
        "VOSK_BACKEND=headless",
        "VOSK_DRIVE_C=" + (dir / "c").string(),
        "VOSK_DRIVE_D=" + (dir / "d").string(),
        "VOSK_START=D:\\KT\\",
        "KTDIR=C:\\VOSK\\",
        "VOSK_KEYS=" + (dir / "keys.txt").string(),
        "VOSK_MAX_VTIME=" + max_vtime,
    };
    // An empty capture_at leaves out both capture variables and makes no folder.
    if (!capture_at.empty()) {
        fs::create_directories(dir / "cap");
        env.push_back("VOSK_CAPTURE=" + (dir / "cap").string());
        env.push_back("VOSK_CAPTURE_AT=" + capture_at);
    }
    return env;
}

std::vector<uint8_t> file_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string file_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<int32_t> le32_values(const std::vector<uint8_t>& b) {
    // The division drops an incomplete value at the end: 10 bytes give 2 values, and the last 2
    // bytes are ignored.
    std::vector<int32_t> v(b.size() / 4);
    for (size_t i = 0; i < v.size(); ++i) v[i] = pc::i32le(b.data() + 4 * i);
    return v;
}

void write_le32_values(const fs::path& p, const std::vector<int32_t>& values) {
    std::vector<uint8_t> b;
    // The cast keeps the bit pattern of negative values, so -1 is passed on as 0xFFFFFFFF.
    for (int32_t v : values) pc::append_u32le(b, uint32_t(v));
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace testing_support
