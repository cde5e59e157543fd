#pragma once
// How many infinities and NaNs this thread has formatted so far (every Format directive and
// number text of Formatting.h counts). A writer compares the count before and after writing a
// record to learn whether the record holds a number that no reader takes back.
#include <cstdint>

namespace hulvane {

uint64_t NonFiniteNumbersFormatted();

} // namespace hulvane
