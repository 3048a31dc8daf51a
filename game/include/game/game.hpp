// The game flow and its actors.
#pragma once

#include "game/gameflow.hpp"
#include "game/test_tones.hpp"
#include "game/vo_clips.hpp"
