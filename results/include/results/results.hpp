// The results layer: the results archive and its export, the results screens
// and the about box, the plain words, the drawn audiogram, the screener's
// screen with the class list, and the link to the screening server.
#pragma once

#include "results/archive_results.hpp"
#include "results/audiogram_layout.hpp"
#include "results/audiogram_svg.hpp"
#include "results/audiogram_view.hpp"
#include "results/plain_words.hpp"
#include "results/results_screens.hpp"
#include "results/screener_screen.hpp"
#include "results/server_screen.hpp"
#include "results/server_sync.hpp"
#include "results/share_test.hpp"
#include "results/stored_class_list.hpp"
#include "results/update_about_box.hpp"
#include "results/upload_queue.hpp"
