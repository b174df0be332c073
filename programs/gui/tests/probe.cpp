// A tiny kit program for the end-to-end test and the no-display check: one
// dialog with an integer field, two real fields (one narrow), a check box,
// Apply (the default button), Busy, Lock and Exit. Each Apply prints what the
// fields hold, the narrow one on a line of its own; a close from the window
// manager is reported and leaves the dialog up. Busy is an action that
// disables Apply, prints " busy" and holds until a file "go" appears in the
// working directory (the test's turn to act meanwhile), then updates the
// dialog and enables Apply again. Lock disables every field but the check
// box and Exit, and prints " locked".
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "gui/kit.h"
#include "gui/x11.h"

namespace {

using namespace gui::rc;

constexpr field_def probe_fields[] = {
    {1001, label, 4, 4, 40, 10, 0x50020000u, 0, 0, "Count"},
    {1002, integer_field, 50, 4, 60, 14, 0x50830006u, 0, option_spinner, "5", 0, {true, 1.0, 10.0}},
    {1003, real_field, 50, 22, 60, 14, 0x50830006u, 0, option_spinner, "0.50000"},
    {1007, label, 4, 40, 192, 10, 0x50020000u, 0, 0, "-"},
    {1004, check_box, 4, 54, 92, 20, 0x50010003u, 0, 0, "Flag"},
    {1005, push_button, 100, 54, 60, 20, 0x50010001u, 0, 0, "Apply"},
    // Just before Exit, in field order and on the dialog: Motif passes
    // Lock's focus on to Exit when Lock is disabled.
    {1010, push_button, 164, 54, 32, 20, 0x50010000u, 0, 0, "Lock"},
    {1006, push_button, 4, 78, 192, 20, 0x50010000u, 0, 0, "Exit"},
    {1008, push_button, 116, 4, 80, 14, 0x50010000u, 0, 0, "Busy"},
    // Narrower than the text of its minimum, "0.35208E-05".
    {1009, real_field, 116, 22, 40, 14, 0x50830006u, 0, option_spinner, "0.50000", 0, {true, 3.5208e-06, 1.0}},
};
constexpr dialog_def probe_dialogs[] = {{101, 200, 100, "Kit probe", probe_fields}};
constexpr resource_def probe_resource{probe_dialogs, {}, {}, true};

// Waits at most half a minute: a test that never answers must not hang it.
void hold_until_go() {
    for (int i = 0; i < 3000 && !std::filesystem::exists("go"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int run_probe() {
    use_resource(probe_resource);
    winitialise();
    windowopen2(128);
    wdialogload(101);
    wdialogshow(-1, -1, 0, 2);
    for (bool quit = false; !quit;) {
        int type = 0;
        kit_message m;
        wmessage(type, m);
        if (type != msg_push_button) continue;
        if (m.param1 == 1005) {
            int count = 0, flag = 0;
            float value = 0;
            wdialoggetinteger(1002, count);
            wdialoggetreal(1003, value);
            wdialoggetcheckbox(1004, flag);
            char line[128];
            std::snprintf(line, sizeof line, "applied %d %g %d", count, double(value), flag);
            wdialogputstring(1007, line);
            std::printf(" %s\n", line);
            wdialoggetreal(1009, value);
            std::printf(" narrow %g\n", double(value));
            std::fflush(stdout);
        } else if (m.param1 == 2) {
            // Closed from the window manager: the dialog stays up.
            std::printf(" close request\n");
            std::fflush(stdout);
        } else if (m.param1 == 1008) {
            wdialogfieldstate(1005, 0);
            std::printf(" busy\n");
            std::fflush(stdout);
            hold_until_go();
            wdialogputstring(1007, "done");
            wdialogfieldstate(1005, 1);
        } else if (m.param1 == 1010) {
            for (int id : {1002, 1003, 1005, 1008, 1009, 1010}) wdialogfieldstate(id, 0);
            std::printf(" locked\n");
            std::fflush(stdout);
        } else if (m.param1 == 1006) {
            quit = true;
        }
    }
    windowclose();
    return 0;
}

}  // namespace

int main() {
    gui::use_x11_display();
    try {
        return run_probe();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
