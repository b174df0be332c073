// brodemix: filament reconstitution.
#include "brodemix/new/brodemix.h"
#include "gui/x11.h"

int main() { return gui::run_on_x11_display(brodemix::run_brodemix); }
