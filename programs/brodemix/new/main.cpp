// brodemix: filament reconstitution.
#include "brodemix/new/brodemix.h"
#include "gui/kit.h"

int main() {
    try {
        return brodemix::run_brodemix();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
