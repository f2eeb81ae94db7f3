// SPDX-License-Identifier: MIT
#pragma once

#include "desktop/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Shows `title` and `text` in the failure box and tells whether the box showed both whole:
// wide enough for its title bar, and its text on lines that the label has room for.
inline bool boxShowsAllOf(const QString& title, const QString& text) {
    bool whole = false;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            seen = true;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const bool titleFits = box->width() >= titleBarWidthFor(title, box);
            // A long text is wrapped: whole when the label is tall enough for its lines.
            const bool textFits =
                label && (label->wordWrap()
                              ? label->height() >= label->heightForWidth(label->width())
                              : label->width() >= label->fontMetrics().horizontalAdvance(text));
            whole = titleFits && textFits;
            if (!whole) {
                qWarning("box %d wide, title needs %d; label %d wide, text needs %d", box->width(),
                         titleBarWidthFor(title, box), label ? label->width() : 0,
                         label ? label->fontMetrics().horizontalAdvance(text) : 0);
            }
            box->buttons().first()->click();
        }
    });
    showCriticalMessage(title.toStdString(), text.toStdString());
    return seen && whole;
}
