// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>

// An exchange blocks the window. Clicks and keys that queue up while it is blocked for
// long were aimed at a window that did not answer: the operator has since seen nothing
// happen and may have clicked again and again. They are dropped when such an exchange
// ends, instead of being carried out one by one, long after. After a short exchange (a
// poll on a healthy line takes tens of milliseconds) the queued input is carried out.
class StaleInputGuard {
public:
    StaleInputGuard() { m_blocked.start(); }
    ~StaleInputGuard();
    StaleInputGuard(const StaleInputGuard&) = delete;
    StaleInputGuard& operator=(const StaleInputGuard&) = delete;

    // An exchange that blocks for longer than this has its queued input dropped.
    static constexpr int kStaleAfterMs = 500;

private:
    QElapsedTimer m_blocked;
};

// Delivers every event waiting for the program except mouse, key, wheel and touch input,
// which is dropped.
void dropQueuedInput();
