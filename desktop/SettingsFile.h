// SPDX-License-Identifier: MIT
#pragma once

// The panel's settings file, ~/.config/lampbench/lampbench.conf: QSettings with this
// organisation and application name.
inline constexpr const char* kSettingsOrganisation = "lampbench";
inline constexpr const char* kSettingsApplication = "lampbench";
