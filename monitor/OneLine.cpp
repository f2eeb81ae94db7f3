// SPDX-License-Identifier: MIT
#include "monitor/OneLine.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// Shows one line of text in a label whose size never depends on that text. setLine() keeps the
// whole text in the label and the tooltip, the size hints come from the font alone, and
// paintEvent() cuts the line to the current width at each paint, so a resize needs no extra step.
OneLine::OneLine(Qt::TextElideMode elide, QWidget* parent)
    : QLabel(parent)
    , m_elide(elide) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Hidden, it keeps its place.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void OneLine::setLine(const QString& text) {
    setText(text);
    setToolTip(text);
}

QSize OneLine::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().averageCharWidth() * 8 + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

// Replaces QLabel's own minimum, which would follow the text.
QSize OneLine::minimumSizeHint() const {
    return sizeHint();
}

void OneLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    // The first line only: a text of several is one line here.
    const QString line = text().section(QLatin1Char('\n'), 0, 0);
    const QString shown = fontMetrics().elidedText(line, m_elide, room.width());
    style()->drawItemText(&painter, room, int(Qt::AlignLeft | Qt::AlignVCenter), palette(),
                          isEnabled(), shown, foregroundRole());
}
