/*
 * Runs the two setup dialogs and carries out the installation between them. setupwiz_main reads
 * the form, has plan_make check it, and passes the plan to install_execute; on success it starts
 * setup, whose setup_main writes the menu entry. The current folder links the stages:
 * install_execute tries to leave it at the WINSETUP folder, and setup_main opens its font and
 * picture by bare name. Failures come back as text and are shown in a message box; setupwiz_main
 * then returns to its dialog, while setup_main ends.
 */
#include "winsetup/programs.h"

#include <cctype>
#include <cstdlib>

#include "engine/base/install_config.h"
#include "engine/base/screen.h"
#include "install/batch.h"
#include "install/steps.h"
#include "platform/fatal.h"
#include "platform/pc.h"
#include "winsetup/forms.h"
#include "winsetup/launcher.h"

namespace winsetup {

namespace {

// Control numbers of the install dialog.
constexpr int kIdInstall = 1, kIdCancel = 2, kIdPort = 1002, kIdTarget = 1004, kIdDma = 1010, kIdIrq = 1011,
              kIdCards = 1013;
constexpr char kDialogCaption[] = "VARNHOLT  SETUP";
constexpr char kFontFile[] = "dialog.fnt";

// Dialog units of the template to pixels of the 640 x 480 screen.
forms::Rect du(int x, int y, int w, int h) { return {x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8}; }

// The decimal value an edit holds, read up to its first blank (at most 15
// characters); 0 when it does not begin with a number, -1 when it does not
// fit.
int32_t edit_number(const std::string& text) {
    // With no blank, find gives npos and the limit of 15 applies. "220h" reads as 220, while "
    // 220" and "-5" read as 0.
    const std::string t = text.substr(0, std::min(text.find(' '), size_t(15)));
    int64_t v = 0;
    size_t i = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        v = v * 10 + (t[i] - '0');
        // Tested after each digit, so v stays far below the int64_t limit. settings_refusal later
        // turns the -1 into a message.
        if (v > 0x7FFFFFFF) return -1;
    }
    return int32_t(v);
}

// Long lines broken at blanks for a message box.
std::vector<std::string> wrap(const std::vector<std::string>& lines, size_t width = 60) {
    std::vector<std::string> out;
    for (std::string l : lines) {
        while (l.size() > width) {
            // The search includes position width itself, so 60 characters followed by a blank stay
            // together. A word with no usable blank, such as a 70-character path, is cut into 60
            // and 10.
            size_t cut = l.rfind(' ', width);
            if (cut == std::string::npos || cut == 0) cut = width;
            out.push_back(l.substr(0, cut));
            // Skips the blank at the break, but keeps the character when a long word was cut in
            // the middle.
            l = l.substr(cut + (l[cut] == ' ' ? 1 : 0));
        }
        out.push_back(l);
    }
    return out;
}

void screen_start(const forms::Picture* background) {
    gfx_init_screen();
    if (background) forms::picture_palette_set(*background);
    // Set after the picture's palette, so the interface colours win wherever both set the same
    // entry.
    forms::ui_palette_set();
    pc::show_pointer(true);
}

void screen_stop() {
    pc::show_pointer(false);
    gfx_shutdown();
}

forms::Font font_or_quit(const std::string& path) {
    forms::Font font;
    if (!forms::font_load(path, font)) pc::fatal_error("The dialog font is missing", path, "cannot be read", 1);
    return font;
}

// The form keeps pointers to the background and the font, so the caller must keep both alive for
// as long as it uses the form.
forms::Form install_dialog(const Settings& s, const forms::Picture* background, const forms::Font& font) {
    forms::Form f;
    f.caption = kDialogCaption;
    f.background = background;
    f.font = &font;
    f.add(forms::panel(du(168, 71, 178, 133)));
    f.add(forms::button(kIdInstall, du(203, 216, 62, 22), "INSTALL ", true, true));
    f.add(forms::button(kIdCancel, du(267, 215, 65, 23), "DON'T INSTALL", false, false));
    f.add(forms::label(du(183, 79, 88, 10), "TARGET DIRECTORY"));
    f.add(forms::edit(kIdTarget, du(183, 95, 137, 14), s.target, false));
    f.add(forms::label(du(183, 124, 54, 12), "SOUND CARD"));
    f.add(forms::list(kIdCards, du(177, 140, 102, 57),
                      std::vector<std::string>(kCardNames, kCardNames + kCardTypeCount), s.card_type));
    f.add(forms::edit(kIdPort, du(305, 140, 30, 15), std::to_string(s.port), true));
    f.add(forms::edit(kIdIrq, du(305, 159, 29, 13), std::to_string(s.irq), true));
    f.add(forms::edit(kIdDma, du(305, 178, 30, 13), std::to_string(s.dma), true));
    f.add(forms::label(du(283, 178, 20, 11), "DMA"));
    f.add(forms::label(du(283, 160, 16, 11), "IRQ"));
    f.add(forms::label(du(281, 143, 21, 9), "PORT"));
    f.focus_first();  // the INSTALL button
    return f;
}

Settings dialog_settings(forms::Form& f) {
    Settings s;
    // The results of find are used unchecked, so the form must be one from install_dialog, which
    // adds these five controls.
    s.target = f.find(kIdTarget)->text;
    s.card_type = f.find(kIdCards)->selected;
    s.port = edit_number(f.find(kIdPort)->text);
    s.irq = edit_number(f.find(kIdIrq)->text);
    s.dma = edit_number(f.find(kIdDma)->text);
    return s;
}

}  // namespace

// Works in two stages. The sources and the second setup program are looked up first, and anything
// required that is absent ends the run before the target folder is made. After that, write and
// copy failures are gathered so that the user sees them together; files already written are not
// removed here.
std::vector<std::string> install_execute(const Plan& p) {
    install::FolderKeeper keeper;
    const std::string back = pc::getcwd();
    std::vector<std::string> failed;
    // The sources are read from where the installer stands; the target is
    // entered for the files written into it.
    std::vector<std::string> sources;  // the file found for each copy, or empty
    for (const Copy& c : p.copies) {
        bool found = false;
        for (const std::string& from : c.from)
            if (pc::get_attributes(from)) {
                sources.push_back(from);
                found = true;
                break;
            }
        if (!found) {
            // The empty placeholder keeps sources in step with p.copies, which the copy loop
            // indexes with the same i. A missing optional file is skipped there without a failure.
            sources.emplace_back();
            if (!c.optional) failed.push_back("cannot find " + c.from.front());
        }
    }
    if (!pc::get_attributes(p.run_path)) failed.push_back("cannot find the second setup program " + p.run_path);
    if (!failed.empty()) return failed;

    if (std::string why = install::target_dir_make(p.target_upper, keeper); !why.empty()) {
        // The folder has to be put back on failure: setupwiz_main lets the user try again, and
        // reads the PIF template by bare name on each try.
        keeper.restore();
        return {why};
    }
    const std::string in = p.target_upper + "\\";
    if (!pc::write_file_atomic(in + "GQ58.pif", p.gq58_pif.data(), p.gq58_pif.size()))
        failed.push_back("cannot write " + in + "GQ58.pif");
    if (!pc::write_file_atomic(in + "start.pif", p.start_pif.data(), p.start_pif.size()))
        failed.push_back("cannot write " + in + "start.pif");
    if (!install::batch_file_write(in + "GQ58.BAT", p.batch)) failed.push_back("cannot write " + in + "GQ58.BAT");
    for (size_t i = 0; i < p.copies.size(); ++i) {
        if (sources[i].empty()) continue;
        if (std::string why = install::copy_file(sources[i], in + p.copies[i].to); !why.empty()) failed.push_back(why);
    }
    // Last and whole: without it kt2 offers an installer again.
    if (failed.empty() && !install_config_write(p.config))
        failed.push_back(std::string("cannot write ") + kInstallConfigPath);
    if (!failed.empty()) {
        keeper.restore();
        return failed;
    }
    // The drive is selected before the folder on it is entered. If the setup folder cannot be
    // entered, the starting folder is tried instead, and the installation still counts as done.
    pc::set_current_drive(install::drive_number(p.setup_folder[0]));
    if (!pc::chdir(p.setup_folder)) pc::chdir(back);
    return {};
}

int setupwiz_main() {
    // Taken once, before an installation can change the current folder, so later tries plan from
    // the same source.
    const std::string source = source_from_cwd(pc::getcwd());
    const forms::Font font = font_or_quit(std::string("WINSETUP\\") + kFontFile);
    const auto picture = forms::picture_load("setupwiz.bmp");
    screen_start(picture ? &*picture : nullptr);
    // The form points into picture and font, which therefore live in this function until the loop
    // ends.
    forms::Form dialog = install_dialog(settings_from_blaster(), picture ? &*picture : nullptr, font);
    bool tried = false;
    for (;;) {
        const forms::Event e = forms::run(dialog);
        if (e.type == forms::Event::closed || e.id == kIdCancel) break;
        // Events from other controls change nothing here; the fields are read only when INSTALL is
        // pressed.
        if (e.id != kIdInstall) continue;
        tried = true;
        Inputs in{dialog_settings(dialog), source, false};
        const auto tmpl = pc::read_file(kPifTemplate);
        Plan plan;
        // A template that cannot be read becomes an empty vector, which plan_make refuses by its
        // size. The dialog stays open with the user's entries.
        if (std::string why = plan_make(in, tmpl.value_or(std::vector<uint8_t>{}), plan); !why.empty()) {
            forms::message_box(font, kDialogCaption, wrap({why}), {"OK"}, 0);
            continue;
        }
        const int answer = forms::message_box(font, "Window Type", {"This is KOREAN window or NOT ?"}, {"Yes", "No"});
        // Replaces the batch text planned with korean = false, since the question is asked only
        // once the settings have passed. Answer 0 is the first button, "Yes".
        plan.batch = batch_text(source, plan.target_upper, answer == 0);
        const std::vector<std::string> failed = install_execute(plan);
        if (!failed.empty()) {
            std::vector<std::string> lines{"The game was not installed:"};
            lines.insert(lines.end(), failed.begin(), failed.end());
            forms::message_box(font, kDialogCaption, wrap(lines), {"OK"}, 0);
            continue;
        }
        // The screen is closed before setup starts, because setup opens its own, and before the
        // text below is printed.
        screen_stop();
        const int code = pc::run_program("setup", {});
        if (code == -1) {
            pc::text_print("setupwiz: the program setup is missing from " + pc::program_folder() + "\n");
            return 1;
        }
        return code;
    }
    screen_stop();
    // Cancelling without having pressed INSTALL returns 0; cancelling after a failed try returns
    // 1.
    return tried ? 1 : 0;
}

int setup_main() {
    const forms::Font font = font_or_quit(kFontFile);
    const auto picture = forms::picture_load("setup.bmp");
    screen_start(picture ? &*picture : nullptr);
    forms::Form form;
    form.caption = "VARNHOLT SETUP";
    form.background = picture ? &*picture : nullptr;
    form.font = &font;
    // Twips of the form (15 a pixel).
    form.add(forms::label({222, 91, 354, 83}, "Ready to SETUP NOW...", forms::kYellow, 2, true));
    form.add(forms::button(1, {319, 223, 146, 85}, "INSTALL", true, true, 2));
    form.focus_first();
    for (;;) {
        const forms::Event e = forms::run(form);
        if (e.type == forms::Event::closed) {
            screen_stop();
            return 0;
        }
        // Past this point the function returns in either case, so INSTALL gets one attempt per
        // run.
        if (e.id != 1) continue;
        std::string why, folder;
        const install::Installed installed = install::installed_folder(folder);
        if (installed == install::Installed::no_configuration)
            why = std::string(kInstallConfigPath) + " cannot be read: install the game first.";
        else if (installed == install::Installed::no_folder)
            why = std::string(kInstallConfigPath) + " names no folder: install the game again.";
        std::string entry;
        if (why.empty()) {
            const auto ico = pc::read_file(folder + "\\setup.ico");
            // An icon that is missing or of another format does not stop the setup; the entry is
            // then made without one.
            const std::string xpm = ico ? icon_to_xpm(*ico) : std::string();
            // The icon path is given only when there is a picture to write, so the entry has no
            // Icon line for a file this run did not make. A refused command arrives as empty text,
            // and launcher_write turns it into a message.
            why = launcher_write(desktop_entry_text(start_command(), xpm.empty() ? "" : icon_path()), xpm, &entry);
        }
        if (!why.empty()) {
            forms::message_box(font, "VARNHOLT SETUP", wrap({"The menu entry was not made:", why}), {"OK"}, 0);
            // The message box needs the screen, so the screen is closed only after it, and the
            // reason is then repeated as text.
            screen_stop();
            pc::text_print("setup: " + why + "\n");
            return 1;
        }
        screen_stop();
        pc::text_print("setup: " + std::string(kItemTitle) + " is in the program menu (" + entry + ")\n");
        return 0;
    }
}

}  // namespace winsetup
