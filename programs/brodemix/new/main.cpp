// brodemix: filament reconstitution.
#include <cstdio>

#include "brodemix/new/brodemix.h"
#include "gui/kit.h"
#include "gui/x11.h"

int main() {
    // A user following the console lines in a log file or through a pipe
    // sees each line as it is written, not in blocks.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    gui::use_x11_display();
    try {
        return brodemix::run_brodemix();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
