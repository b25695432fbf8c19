#pragma once
// How a row of a sweep's summary reads at a glance: the results window colours its
// rows by it and the sweep's report marks its table's rows by it.
#include "sweep/Results.h"

#include <cstddef>

namespace pelorin {

enum class RowVerdict { Pass, Fail, Incomplete, Refused, Failed, Cancelled };

// Done points by their verdict cells (FAIL over INCOMPLETE over PASS; no mask: pass),
// the others by their status (missing reads as failed).
RowVerdict rowVerdict(const SweepResults& results, std::size_t point);

} // namespace pelorin
