// SPDX-License-Identifier: MIT
#pragma once

// Raises the limit of open files to the most this process may have (the soft limit to the
// hard one): a line takes one or two, and systemd's default of 1,024 is too few for a
// large plant. Returns the limit it now has.
long raiseOpenFileLimit();

// About how many open files a bridge with `lines` lines needs, with room to spare.
long openFilesNeeded(long lines);
