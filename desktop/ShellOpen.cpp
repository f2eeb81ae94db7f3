// SPDX-License-Identifier: MIT
#include "desktop/ShellOpen.h"

#include <QDesktopServices>

void shellOpen(QWidget* owner, const QUrl& address) {
    // The desktop services pick the browser themselves; the owner only matters to shells
    // that place a window of their own beside it.
    Q_UNUSED(owner);
    QDesktopServices::openUrl(address);
}
