// tunbraxel: search the rotation and rise per subunit of a helical volume.
#include "gui/kit.h"
#include "tunbraxel/tunbraxel.h"

int main() {
    try {
        return tunbraxel::run_tunbraxel();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}
