/*
 * Starts the contour program on the X display and returns its status.
 */
#include "gui/x11.h"
#include "mastelvoran/mastelvoran.h"

int main() { return gui::run_on_x11_display(mastelvoran::run_mastelvoran); }
