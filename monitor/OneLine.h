// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A line of text in a place of its own: one line tall whether it shows a text, none, or is
// hidden, so that what stands below it never moves; a text too long for the line is cut
// with "…" where `elide` says, and shown whole in its tooltip. It never widens the window.
class OneLine : public QLabel {
    Q_OBJECT
public:
    explicit OneLine(Qt::TextElideMode elide, QWidget* parent = nullptr);

    // The text, whole (also the tooltip).
    void setLine(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_elide;
};
