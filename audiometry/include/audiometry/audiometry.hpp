// Everything of the hearing-test library in one include.
#pragma once

#include "audiometry/clock.hpp"
#include "audiometry/date_time.hpp"
#include "audiometry/guid.hpp"
#include "audiometry/random.hpp"
#include "audiometry/time_span.hpp"
