/*
 * Carries out the installation on disk and finds the installed folder again for the starter. Most
 * steps return an empty string on success or one line of text saying what failed, and install_run
 * stops at the first such text. The folder walk changes the current drive and folder and leaves
 * them changed; a FolderKeeper shared by the steps notes each drive's folder beforehand so that
 * the caller can restore it.
 */
#include "install/steps.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/base/install_config.h"
#include "install/batch.h"
#include "platform/ascii.h"
#include "platform/pc.h"

namespace install {

namespace {

bool is_folder(const std::string& dos_path) {
    auto a = pc::get_attributes(dos_path);
    // 10h is the DOS directory attribute. A path without attributes counts as no folder.
    return a && (*a & 0x10);
}

// "D:\KT" -> "D:\KT\"; "D:\" stays.
std::string with_backslash(const std::string& folder) {
    return folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
}

}  // namespace

int drive_number(char letter) { return pc::ascii_upper(letter) - 'A'; }

Origin origin_from(const std::string& cwd) {
    Origin o;
    const size_t cut = cwd.find_last_of('\\');
    const std::string last = cut == std::string::npos ? "" : cwd.substr(cut + 1);
    // "D:\GAMES\KT" gives the source "D:\GAMES\KT\" and the medium "D:\GAMES\". If it holds a kt
    // folder of its own, the next branch takes over and the source is "D:\GAMES\KT\kt\".
    if (cwd.size() > 3 && pc::iequal(last, "kt") && !is_folder(with_backslash(cwd) + "kt")) {
        o.source_dir = with_backslash(cwd);
        o.medium_dir = with_backslash(cut == 2 ? cwd.substr(0, 3) : cwd.substr(0, cut));
    } else if (cwd.size() > 3) {
        o.source_dir = cwd + "\\kt\\";
        o.medium_dir = with_backslash(cwd);
    } else {
        // At a root such as "D:\" the source is "D:\kt\"; an empty folder name falls back to drive
        // C.
        o.source_dir = std::string(1, cwd.empty() ? 'C' : cwd[0]) + ":\\kt\\";
        o.medium_dir = with_backslash(cwd);
    }
    return o;
}

FolderKeeper::FolderKeeper() : drive_(pc::current_drive()) { touch(char('A' + drive_)); }

void FolderKeeper::touch(char drive) {
    const int d = drive_number(drive);
    // The first visit to a drive counts. A later one must not overwrite the entry, since the
    // drive's folder may have changed by then.
    for (const std::string& f : folders_)
        if (drive_number(f[0]) == d) return;
    const int now = pc::current_drive();
    // A drive that cannot be selected is passed over without a word; dir_walk then meets the same
    // failure and reports it.
    if (!pc::set_current_drive(d)) return;
    folders_.push_back(pc::getcwd());
    pc::set_current_drive(now);
}

void FolderKeeper::restore() const {
    for (const std::string& f : folders_) pc::chdir(f);
    // Selected last, so the starting drive is current at the end whatever the loop visited.
    pc::set_current_drive(drive_);
}

namespace {

// Goes down one part at a time with relative names: "c:\vosk\kt\" means root, "vosk", "kt". On
// success the target is the current folder, which install_run relies on. After a failure, folders
// already made stay.
std::string dir_walk(const std::string& folder, FolderKeeper& keeper, bool make) {
    if (folder.size() < 3 || folder[1] != ':') return "no drive in \"" + folder + "\"";
    // Must come before the drive and folder change, or the starting folder of that drive would be
    // lost.
    keeper.touch(folder[0]);
    if (!pc::set_current_drive(drive_number(folder[0]))) return "no drive " + folder.substr(0, 2);
    if (!pc::chdir("\\")) return "cannot go to the root of " + folder.substr(0, 2);
    size_t i = 3;
    while (i < folder.size()) {
        size_t j = folder.find('\\', i);
        if (j == std::string::npos) j = folder.size();
        const std::string part = folder.substr(i, j - i);
        i = j + 1;
        // Doubled backslashes give empty parts, which are skipped.
        if (part.empty()) continue;
        if (make && !is_folder(part) && !pc::mkdir(part)) return "cannot make the folder " + pc::getcwd() + "\\" + part;
        if (!pc::chdir(part)) return "cannot enter the folder " + part;
    }
    return {};
}

}  // namespace

std::string target_dir_make(const std::string& folder, FolderKeeper& keeper) { return dir_walk(folder, keeper, true); }

std::string drive_dir_enter(const std::string& folder, FolderKeeper& keeper) { return dir_walk(folder, keeper, false); }

std::string copy_file(const std::string& from, const std::string& to) {
    auto hf = pc::host_path(from), ht = pc::host_path(to);
    if (!hf || !ht) return "cannot copy " + from + " to " + to;
    std::error_code ec;
    // Compares the files themselves, so two spellings of one path are caught. With ec given, a
    // target that does not exist yet yields false instead of an exception, and the copy goes on.
    if (std::filesystem::equivalent(*hf, *ht, ec)) return "will not copy " + from + " onto itself";
    auto data = pc::read_file(from);
    if (!data) return "cannot read " + from;
    if (!pc::write_file_atomic(to, data->data(), data->size())) return "cannot write " + to;
    return {};
}

std::string copy_matching(const std::string& source_dir, const std::string& pattern, const std::string& target_dir,
                          int& copied) {
    copied = 0;
    auto names = pc::list_files(source_dir + pattern);
    if (!names) return "no folder " + source_dir;
    for (const std::string& name : *names) {
        // Stops at the first failure. Files copied before it stay, and copied tells how many there
        // were.
        if (std::string why = copy_file(source_dir + name, target_dir + name); !why.empty()) return why;
        ++copied;
    }
    return {};
}

Installed installed_folder(std::string& folder) {
    folder.clear();
    const auto cfg = install_config_read();
    if (!cfg) return Installed::no_configuration;
    if (cfg->folder.empty()) return Installed::no_folder;
    folder = cfg->folder;
    // "c:\vosk\kt\" as the DOS installer writes it; "X:\" keeps its backslash.
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return Installed::found;
}

std::string install_run(const Settings& settings, const std::string& source_dir, FolderKeeper& keeper,
                        std::string& file) {
    Settings s = settings;
    if (s.card_type == 0) s.port_code = s.irq = s.dma = 0;
    const std::string target = s.target_dir;
    // file is set ahead of each step, so an early return leaves it naming what was being worked
    // on.
    file = target;
    if (std::string why = target_dir_make(target, keeper); !why.empty()) return why;
    file = target + kBatchName;
    // The bare name lands in the target because target_dir_make has just made that the current
    // folder. The copies below use full paths instead.
    if (!batch_file_write(kBatchName, batch_text_dos(source_dir, target))) return "cannot write the batch file";
    int exes = 0, films = 0;
    file = source_dir;
    if (std::string why = copy_matching(source_dir, "*.exe", target, exes); !why.empty()) return why;
    // At least one program is required, while finding no staff1 files is accepted.
    if (exes == 0) return "no programs to copy";
    if (std::string why = copy_matching(source_dir, "staff1.*", target, films); !why.empty()) return why;
    // Last and whole: a failed installation leaves no configuration, so kt2
    // offers the installer again.
    file = kInstallConfigPath;
    InstallConfig cfg;
    cfg.folder = target;
    cfg.card_type = uint8_t(s.card_type);
    // The code fits a byte where the port itself would not: 250 at most, against 544 for 220h.
    cfg.port_code = uint8_t(s.port_code);
    cfg.irq = uint8_t(s.irq);
    cfg.dma = uint8_t(s.dma);
    if (!install_config_write(cfg)) return "cannot write the configuration";
    file.clear();
    return {};
}

}  // namespace install
