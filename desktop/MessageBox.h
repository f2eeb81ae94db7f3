// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <string>

class QString;
class QWidget;

// Shows a modal message box with the critical icon, `title`, `text` and a single OK button,
// and returns once the user has dismissed it. Texts are UTF-8. The box is wide enough for
// its whole title (titleBarWidthFor) and its whole text.
void showCriticalMessage(const std::string& title, const std::string& text);

// The width a window's title bar takes to show `title` whole, in `window`'s font, beside
// the window's icon and buttons.
int titleBarWidthFor(const QString& title, const QWidget* window);

// The panel's failure notice: the outcome's message (outcomeText) in that box, titled
// "系统提示!".
void showFailureBox(const Outcome& outcome);

// Makes the link's fixed operations show their failures in boxes, unless a notice is set
// already (a program or test that answers them itself).
void showFailuresInBoxes();
