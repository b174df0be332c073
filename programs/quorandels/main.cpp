#include <cstdio>

#include "gui/kit.h"
#include "gui/x11.h"
#include "quorandels/quorandels.h"

int main() {
    // A user following the console lines in a log file or through a pipe
    // sees each line as it is written, not in blocks.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    gui::use_x11_display();
    try {
        return quorandels::run_quorandels();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
