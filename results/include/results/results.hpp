// The results layer: the results archive and its export.
#pragma once

#include "results/archive_results.hpp"
