// The sample tables the lessons work on: CUSTOMER, PRODUCTS and ORDERS with their memo fields and indexes.
#pragma once

#include "host/core/runtime.h"

namespace lessons {

// Writes the tables and indexes into the current directory. The rows come
// from a fixed pseudo-random sequence, so every build writes the same data.
void writeSamples(host::Runtime& rt);

}  // namespace lessons
