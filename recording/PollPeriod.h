// SPDX-License-Identifier: MIT
#pragma once

// How often the panel polls: 1000 ms unless the operator set another period in the device
// monitor, from 100 ms to an hour. The period set is kept in the settings file.
inline constexpr int kShortestPollMs = 100;
inline constexpr int kLongestPollMs = 3600 * 1000;
inline constexpr int kPollMsByDefault = 1000;

// The period kept, within the bounds; the default when none is kept.
int savedPollPeriod();
void savePollPeriod(int ms);
