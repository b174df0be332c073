// tunbraxel: search the rotation and rise per subunit of a helical volume.
#include "gui/x11.h"
#include "tunbraxel/tunbraxel.h"

int main() { return gui::run_on_x11_display(tunbraxel::run_tunbraxel); }
