#include "gui/kit.h"
#include "mastelvoran/mastelvoran.h"

int main() {
    try {
        return mastelvoran::run_mastelvoran();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
