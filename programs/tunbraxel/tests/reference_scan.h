// The residual scans written as the plain nested loops, copy by copy, for
// checking the fast scans bit for bit (tests and benchmark).
#pragma once

#include "tunbraxel/core.h"

namespace tunbraxel::reference {

// One scan's 21 residuals; trials without a residual are marked as in
// run_scan. Assumes no copy needs a row beyond the last.
void run_scan(scan_kind kind, const float* P, int row_count, float pixel_size, float delta_z,
              float delta_phi, const polar_grid& grid, float increment, scan_outcome& outcome);

}  // namespace tunbraxel::reference
