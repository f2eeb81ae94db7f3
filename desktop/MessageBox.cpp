// SPDX-License-Identifier: MIT
#include "desktop/MessageBox.h"

#include "link/FailureNotice.h"
#include "link/MessageTexts.h"

#include <QApplication>
#include <QMessageBox>

void showCriticalMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void showFailureBox(const Outcome& outcome) {
    showCriticalMessage(shownText(kMsgTitle), outcomeText(outcome));
}

void showFailuresInBoxes() {
    if (!hasFailureNotice()) {
        setFailureNotice(showFailureBox);
    }
}
