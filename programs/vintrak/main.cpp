// vintrak: symmetry convergence plots and the helical net.
#include "gui/x11.h"
#include "vintrak/vintrak.h"

int main() { return gui::run_on_x11_display(vintrak::run_vintrak); }
