// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

class QWidget;

// Asks the desktop to open `address` (a web address opens in the user's browser), on behalf
// of the window `owner`. Returns once the request is handed on; its outcome is not reported.
void shellOpen(QWidget* owner, const QUrl& address);
