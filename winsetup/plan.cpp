/*
 * Checks the dialog's settings and turns them into a complete installation plan without touching a
 * file. plan_make runs target_refusal and settings_refusal first, and the later steps lean on
 * them: the narrowing to bytes and the PIF field widths hold only for checked values. Refusals
 * travel as message text, with an empty string meaning success. The caller's Plan is assigned at
 * the very end, so a refusal leaves it as it was.
 */
#include "winsetup/plan.h"

#include <algorithm>
#include <cctype>

#include "engine/base/blaster.h"
#include "install/menu.h"
#include "platform/ascii.h"

namespace winsetup {

namespace {

using pc::upper;

// "C:\VOSK\KT\" -> "C:\VOSK\KT"; "C:\" stays.
std::string without_backslash(std::string t) {
    // Drops one backslash at most; the size test keeps the root "C:\" whole.
    if (t.size() > 3 && t.back() == '\\') t.pop_back();
    return t;
}

}  // namespace

Settings settings_from_blaster() {
    const BlasterSettings b = install::installer_blaster(BlasterForm::windows);
    Settings s;
    s.port = b.port;
    s.irq = b.irq;
    s.dma = b.dma;
    s.card_type = b.card_type;
    return s;
}

// Callers append "\KT" and the like, so a root loses its backslash: "D:\" becomes "D:" and then
// gives "D:\KT".
std::string source_from_cwd(const std::string& cwd) { return cwd.size() <= 3 ? cwd.substr(0, 2) : cwd; }

std::string target_refusal(const std::string& target) {
    const std::string t = without_backslash(target);
    if (t.empty()) return "Type the folder to install to.";
    if (t.size() < 2 || t[1] != ':' || !std::isalpha(static_cast<unsigned char>(t[0])))
        return "The folder must begin with a drive, as in C:\\VOSK\\KT.";
    if (t.size() <= 3) return "Choose a folder below the drive's root, as in C:\\VOSK\\KT.";
    // The limit is 63 - 1 - 10 = 52: a folder of 52 characters plus "\START.EXE" and the NUL fills
    // the 63-byte program field exactly.
    if (t.size() > kTargetMax) return "The folder is too long: at most " + std::to_string(kTargetMax) + " characters.";
    if (!install::folder_valid(t)) {
        // Tries a minimal folder on the same drive to tell the two causes apart: if "Q:\X" passes,
        // the typed name is at fault, otherwise the drive is.
        if (install::folder_valid(t.substr(0, 3) + "X"))
            return "The folder may hold only letters, digits and \\ : _ - . (no empty, . or .. parts).";
        return "There is no drive " + t.substr(0, 2) + " here.";
    }
    return {};
}

std::string settings_refusal(const Settings& s) {
    const struct {
        const char* name;
        int32_t v;
    } fields[] = {{"PORT", s.port}, {"IRQ", s.irq}, {"DMA", s.dma}};
    // These values are later cast to uint8_t, where 256 would turn into 0. The -1 that edit_number
    // gives for an oversized number is caught here too.
    for (const auto& f : fields)
        if (f.v < 0 || f.v > 255) return std::string(f.name) + " must be a number from 0 to 255 (220 for port 220h).";
    return {};
}

bool pif_field_set(std::vector<uint8_t>& pif, size_t offset, size_t width, const std::string& text) {
    // Both tests come before the fill, so a refused text leaves the buffer unchanged. The extra 1
    // is the closing NUL, which the fill supplies.
    if (text.size() + 1 > width || offset + width > pif.size()) return false;
    std::fill(pif.begin() + std::ptrdiff_t(offset), pif.begin() + std::ptrdiff_t(offset + width), uint8_t(0));
    std::copy(text.begin(), text.end(), pif.begin() + std::ptrdiff_t(offset));
    return true;
}

std::string batch_text(const std::string& source, const std::string& target_upper, bool korean) {
    const std::string rule = "rem " + std::string(47, '-') + "\n";
    const char s = source.empty() ? 'C' : source[0];
    const char t = target_upper.empty() ? 'C' : target_upper[0];
    std::string text = "@echo off \n" + rule + "rem        VARNHOLT ....\n" + rule;
    if (korean) text += "hcode /e\n";
    text += "SET KTDIR=" + target_upper + "\\\n";
    text += std::string(1, s) + ": \n";
    text += "CD " + source + "\\KT\n";
    // There is no backslash after the colon, so the name is looked up in that drive's current
    // folder. For source "D:" and target "C:\VOSK\KT" the lines are "D:", "CD D:\KT", "C:kt2.exe",
    // "C:" and "CD C:\VOSK\KT".
    text += std::string(1, t) + ":kt2.exe \n";
    text += std::string(1, t) + ": \n";
    text += "CD " + target_upper + "\n";
    return text;
}

std::string plan_make(const Inputs& in, const std::vector<uint8_t>& pif_template, Plan& out) {
    if (pif_template.size() < kPifSize)
        return std::string("The program information template ") + kPifTemplate + " is missing or short.";
    if (std::string why = target_refusal(in.settings.target); !why.empty()) return why;
    if (std::string why = settings_refusal(in.settings); !why.empty()) return why;
    const std::string& S = in.source;
    if (S.size() < 2 || S[1] != ':') return "The source folder " + S + " has no drive.";

    Plan p;
    p.target = without_backslash(in.settings.target);
    p.target_upper = upper(p.target);
    p.config.folder = p.target;
    p.config.card_type = uint8_t(std::clamp<int32_t>(in.settings.card_type, 0, 5));  // none selected: no card
    p.config.port_code = uint8_t(in.settings.port);
    p.config.irq = uint8_t(in.settings.irq);
    p.config.dma = uint8_t(in.settings.dma);

    // A longer template is cut to kPifSize bytes; the size check at the top makes this range
    // valid.
    std::vector<uint8_t> pif(pif_template.begin(), pif_template.begin() + kPifSize);
    const bool fits = pif_field_set(pif, kPifFolder, kPifFolderWidth, p.target) &&
                      pif_field_set(pif, kPifIcon, kPifIconWidth, p.target + "\\setup.ico") &&
                      pif_field_set(pif, kPifProgram, kPifProgramWidth, p.target + "\\GQ58.BAT");
    // Copied before the program field is overwritten, so the two PIF files share folder and icon
    // and differ only in the program they start.
    p.gq58_pif = pif;
    const bool fits2 = pif_field_set(pif, kPifProgram, kPifProgramWidth, p.target_upper + "\\START.EXE");
    p.start_pif = pif;
    if (!fits || !fits2) return "The folder is too long for the program information files.";

    p.batch = batch_text(S, p.target_upper, in.korean);
    const std::string kt = upper(S + "\\KT"), ws = upper(S + "\\winsetup");
    p.copies = {
        {{kt + "\\KT2.EXE"}, "KT2.EXE"},
        {{kt + "\\Dos4gw.exe"}, "Dos4gw.exe"},
        {{kt + "\\mofl.exe"}, "mofl.exe"},
        {{kt + "\\staff1.ktv"}, "staff1.ktv", true},
        {{ws + "\\Start.exe"}, "Start.exe"},
        {{S + "\\setup.dat", S + "\\setup.ico"}, "setup.ico"},
        {{S + "\\setup.dat", S + "\\setup.ico"}, "start.ico"},
    };
    p.setup_folder = ws;
    p.run_path = ws + "\\setup.exe";
    out = std::move(p);
    return {};
}

}  // namespace winsetup
