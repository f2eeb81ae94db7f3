// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Where the About window's link stands, judged by what is drawn: its text touches none of
// the description's, it overlaps no other control, and the web address ends just left of
// it, on the same line. Returns what is wrong, or the empty text.
inline QString linkPlacementFault(QWidget& about) {
    auto* link = about.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* description = about.findChild<QLabel*>(QStringLiteral("lblDescription"));
    if (!link || !description) {
        return QStringLiteral("no link or no description");
    }
    const QRect at = link->geometry();
    if (!about.rect().contains(at)) {
        return QStringLiteral("the link leaves the window");
    }
    for (const char* other :
         {"picIcon", "lblTitle", "lblVersion", "Line1(1)", "Line1(0)", "lblDisclaimer", "cmdOK"}) {
        auto* control = about.findChild<QWidget*>(QLatin1String(other));
        if (control && control->geometry().intersects(at)) {
            return QStringLiteral("the link overlaps %1").arg(QLatin1String(other));
        }
    }
    // Both labels as drawn, in logical pixels (a 2x grab is scaled down).
    const auto drawn = [](QLabel* label) {
        return label->grab()
            .toImage()
            .scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage text = drawn(description);
    const QImage linkText = drawn(link);
    const int background = qGray(description->palette().color(QPalette::Window).rgb());
    const auto ink = [&](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qGray(image.pixel(x, y)) < background - 96;
    };
    // Where the link draws, the description draws nothing.
    const QPoint offset = at.topLeft() - description->pos();
    int top = at.height();
    int bottom = -1;
    for (int y = 0; y < at.height(); ++y) {
        for (int x = 0; x < at.width(); ++x) {
            if (!ink(linkText, x, y)) {
                continue;
            }
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            const QPoint p = QPoint(x, y) + offset;
            if (ink(text, p.x(), p.y())) {
                return QStringLiteral("the link's text overlaps the description's at (%1, %2)")
                    .arg(p.x() + description->x())
                    .arg(p.y() + description->y());
            }
        }
    }
    if (bottom < 0) {
        return QStringLiteral("the link draws nothing");
    }
    // On its left, on the rows of its text, the address ends.
    int rows = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = offset.x() - 6; x < offset.x(); ++x) {
            if (ink(text, x, y + offset.y())) {
                ++rows;
                break;
            }
        }
    }
    if (rows < (bottom - top + 1) / 2) {
        return QStringLiteral("the address does not end beside the link (%1 of %2 rows)")
            .arg(rows)
            .arg(bottom - top + 1);
    }
    return QString();
}
