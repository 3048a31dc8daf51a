// The results layer: the results archive and its export, the results screens
// and the about box, the plain words, and the drawn audiogram.
#pragma once

#include "results/archive_results.hpp"
#include "results/audiogram_layout.hpp"
#include "results/audiogram_svg.hpp"
#include "results/audiogram_view.hpp"
#include "results/plain_words.hpp"
#include "results/results_screens.hpp"
#include "results/update_about_box.hpp"
