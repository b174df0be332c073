// vintrak: symmetry convergence plots and the helical net.
#include <cstdlib>

#include "gui/kit.h"
#include "vintrak/vintrak.h"

int main() {
    try {
        return vintrak::run_vintrak();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
