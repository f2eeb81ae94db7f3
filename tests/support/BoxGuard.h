// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// For a test in which a box must not hold up the poll: were it to, the test would wait on
// the box for ever. After `ms` the guard stops `poll` and answers the box that is up, so
// that the test fails instead of hanging.
class BoxGuard {
public:
    BoxGuard(QTimer* poll, int ms) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [poll] {
            poll->stop();
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->buttons().first()->click();
            }
        });
        m_timer.start(ms);
    }
    // Whether the guard has not come yet: the test did not wait on a box.
    bool isActive() const { return m_timer.isActive(); }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};
