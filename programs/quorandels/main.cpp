#include "gui/kit.h"
#include "quorandels/quorandels.h"

int main() {
    try {
        return quorandels::run_quorandels();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
