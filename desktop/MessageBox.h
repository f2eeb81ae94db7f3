// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <string>

class QMessageBox;
class QString;
class QWidget;

// Shows a modal message box with the critical icon, `title`, `text` and a single OK button,
// and returns once the user has dismissed it. Texts are UTF-8. The box is wide enough for
// its whole title (titleBarWidthFor) and its whole text.
void showCriticalMessage(const std::string& title, const std::string& text);

// The same box, opened: returns at once with the box up (modal, so that the operator answers
// it before anything else), which deletes itself when dismissed. What runs on timers (the
// poll, the log) goes on behind it.
QMessageBox* openCriticalMessage(const std::string& title, const std::string& text);

// The width a window's title bar takes to show `title` whole, in `window`'s font, beside
// the window's icon and buttons.
int titleBarWidthFor(const QString& title, const QWidget* window);

// The panel's failure notice: the outcome's message (outcomeText) in an opened box, titled
// "系统提示!". One box at a time: while one is up, a further failure shows its message in it
// (raised again) instead of opening a second. Returns at once.
void showFailureBox(const Outcome& outcome);
// The failure box that is up; null when none is.
QMessageBox* failureBox();
// Closes the failure box when it still shows `text` (a failure that is over); returns
// whether it did.
bool closeFailureBox(const std::string& text);

// Makes the link's fixed operations show their failures in boxes, unless a notice is set
// already (a program or test that answers them itself).
void showFailuresInBoxes();
