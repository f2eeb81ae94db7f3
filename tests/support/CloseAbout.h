// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <QTest>

// The three ways to close the About window: its OK button, Enter and Esc.
inline void addCloseWays() {
    QTest::addColumn<int>("key"); // 0: click OK
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

inline void closeAbout(QWidget* about, int key) {
    if (key == 0) {
        QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    } else {
        QTest::keyClick(about, Qt::Key(key));
    }
}
