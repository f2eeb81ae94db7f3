// SPDX-License-Identifier: MIT
#include "desktop/MessageBox.h"

#include "link/FailureNotice.h"
#include "link/MessageTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyle>

int titleBarWidthFor(const QString& title, const QWidget* window) {
    QFont font = window->font();
    // Window managers often draw titles bold: the wider of the two.
    font.setBold(true);
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // The window's icon and its three buttons, and a margin at each end.
    return QFontMetrics(font).horizontalAdvance(title) + 6 * titleBar;
}

void showCriticalMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    // A box sizes itself to its text: a short text left its title cut to "系…".
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleBarWidthFor(box.windowTitle(), &box), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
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
