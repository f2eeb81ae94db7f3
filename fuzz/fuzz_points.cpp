// SPDX-License-Identifier: MIT
// Any text as a point's name or a byte's: a point, or a line that says why not. A bit lies
// in the byte its force address names; a word's value lies in its row; a point kept by its
// typed name comes back the same. A range gives at most kMaxRangeRows points, or a line
// that says why; pasted columns give points that parse again by their typed names, and any
// bytes decode as a comment file.

#include "points/PointBytes.h"
#include "points/PointColumns.h"
#include "points/PointNames.h"
#include "points/PointRange.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The refusal quotes the text as it came; each program's edge shows control characters
// escaped, so the line is one line only when the text is.
void checkRefusal(const QString& text, const QString& why) {
    check(why.startsWith(QLatin1Char('\'')) &&
          (text.contains(QLatin1Char('\n')) || !why.contains(QLatin1Char('\n'))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto names : {TimerCounterNames::Values, TimerCounterNames::Contacts}) {
        QString why;
        const auto point = parsePoint(text, &why, names);
        if (!point) {
            checkRefusal(text, why);
            continue;
        }
        if (point->isBit()) {
            check(point->bit >= 0 && point->bit < 8 && point->span.bytes == 1);
            // A bit no force reaches says why; any other is forced at its own bit.
            if (point->forceAddress.empty()) {
                check(!point->writeRefusal.isEmpty() && !point->writable);
            } else {
                const auto force = std::stoul(point->forceAddress, nullptr, 16);
                check(point->forceAddress.size() == 4 && force / 8 == point->span.address &&
                      int(force % 8) == point->bit && !point->span.extended);
            }
        } else {
            check(valueBytes(point->type, point->word) == point->span.bytes);
            check(point->forceAddress.empty());
        }
        // Kept names read T and C as values, as the programs that keep points do.
        QString again;
        const auto kept = parsePoint(point->typedName(), &again);
        check(kept && kept->span == point->span && kept->bit == point->bit &&
              kept->type == point->type);
    }
    QString why;
    if (const auto byte = parseByte(text, &why)) {
        check(byte->span.bytes == 1 && byte->span.address <= 0xFFFF && !byte->label.isEmpty());
        check(byte->isAddress() || bitsOf(*byte).size() == 8);
    } else {
        checkRefusal(text, why);
    }
    if (isPointRange(text)) {
        if (const auto range = parsePointRange(text, &why)) {
            check(!range->isEmpty() && range->size() <= kMaxRangeRows);
        } else {
            checkRefusal(text.trimmed(), why);
        }
    }
    const ColumnRows rows = rowsFromColumns(text);
    for (const Point& point : rows.points) {
        QString again;
        check(parsePoint(point.typedName(), &again).has_value());
    }
    decodeCommentFile(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
