// vintrak: symmetry convergence plots and the helical net.
#include <cstdio>
#include <cstdlib>

#include "gui/kit.h"
#include "gui/x11.h"
#include "vintrak/vintrak.h"

int main() {
    // A user following the console lines in a log file or through a pipe
    // sees each line as it is written, not in blocks.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    gui::use_x11_display();
    try {
        return vintrak::run_vintrak();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
