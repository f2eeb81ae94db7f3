// SPDX-License-Identifier: MIT
#pragma once

// Without a display, QApplication cannot start: Qt aborts with advice about reinstalling.
// Between these two calls a failure of the window system to start ends the program with
// one line on standard error that says so and how to run it, and status 1.
void exitQuietlyWithoutDisplay(const char* program);
void displayFound();
