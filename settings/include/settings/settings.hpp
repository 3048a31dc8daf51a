// The settings layer: the settings file and its sequences, the calibration
// table, the device description and the microphone thresholds.
#pragma once

#include "settings/ambient_noise_meter.hpp"
#include "settings/calibration_types.hpp"
#include "settings/device_string.hpp"
#include "settings/headphone_calibration_computed_settings.hpp"
#include "settings/headphone_calibration_data.hpp"
#include "settings/microphone_setting.hpp"
#include "settings/orv_defaults.hpp"
#include "settings/orv_tags.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_store.hpp"
#include "settings/stored_settings.hpp"
