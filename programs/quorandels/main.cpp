/*
 * Starts quorandels by passing run_quorandels to gui::run_on_x11_display and returning its result.
 */
#include "gui/x11.h"
#include "quorandels/quorandels.h"

int main() { return gui::run_on_x11_display(quorandels::run_quorandels); }
