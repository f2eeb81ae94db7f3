// SPDX-License-Identifier: MIT
#include "points/PointRange.h"

#include "points/PointNames.h"

#include <QCoreApplication>

namespace {

// "TS5" gives "TS", "D100" "D", "M8000" "M".
QString lettersOf(const QString& name) {
    qsizetype letters = 0;
    while (letters < name.size() && name[letters].isLetter()) {
        ++letters;
    }
    return name.left(letters);
}

bool countsInOctal(const QString& letters) {
    return letters == u'X' || letters == u'Y';
}

std::uint32_t numberOf(const Point& point, const QString& letters) {
    return point.name.mid(letters.size()).toUInt(nullptr, countsInOctal(letters) ? 8 : 10);
}

} // namespace

bool isPointRange(const QString& text) {
    const QString name = text.section(QLatin1Char(':'), 0, 0).trimmed();
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    return dash > 0 && name[0].isLetter();
}

std::optional<QList<Point>> parsePointRange(const QString& text, QString* why) {
    const QString trimmed = text.trimmed();
    const QString names = trimmed.section(QLatin1Char(':'), 0, 0);
    const bool typed = trimmed.contains(QLatin1Char(':'));
    const QString typeSuffix =
        typed ? QLatin1Char(':') + trimmed.section(QLatin1Char(':'), 1) : QString();
    const QString firstText = names.section(QLatin1Char('-'), 0, 0).trimmed();
    const QString lastText = names.section(QLatin1Char('-'), 1).trimmed();
    QString endWhy;
    const auto first = parsePoint(firstText + typeSuffix, &endWhy);
    const auto last = first ? parsePoint(lastText + typeSuffix, &endWhy) : std::nullopt;
    if (!first || !last) {
        *why = QCoreApplication::translate("Points", "'%1': %2").arg(trimmed, endWhy);
        return std::nullopt;
    }
    const QString letters = lettersOf(first->name);
    const bool sameKind = !first->isWordBit() && !last->isWordBit() &&
                          lettersOf(last->name) == letters && first->isBit() == last->isBit();
    if (!sameKind || numberOf(*last, letters) < numberOf(*first, letters)) {
        *why = QCoreApplication::translate(
                   "Points", "'%1' is no range: it runs from a device to a later one of the same "
                             "kind (D100-D119, M0-M15, Y0-Y17)")
                   .arg(trimmed);
        return std::nullopt;
    }
    // A 32-bit value over 16-bit devices takes two of them.
    const std::uint32_t step = !first->isBit() && first->span.bytes > first->word.bytes ? 2 : 1;
    const std::uint32_t from = numberOf(*first, letters);
    const std::uint32_t to = numberOf(*last, letters);
    const std::uint32_t rows = (to - from) / step + 1;
    if (rows > static_cast<std::uint32_t>(kMaxRangeRows)) {
        *why = QCoreApplication::translate("Points", "'%1' is %2 rows: a range adds at most %3")
                   .arg(trimmed)
                   .arg(rows)
                   .arg(kMaxRangeRows);
        return std::nullopt;
    }
    QList<Point> points;
    for (std::uint32_t number = from; number <= to; number += step) {
        const QString name =
            letters + QString::number(number, countsInOctal(letters) ? 8 : 10) + typeSuffix;
        QString pointWhy;
        const auto point = parsePoint(name, &pointWhy);
        if (!point) {
            *why = QCoreApplication::translate("Points", "'%1': %2").arg(trimmed, pointWhy);
            return std::nullopt;
        }
        points << *point;
    }
    return points;
}
