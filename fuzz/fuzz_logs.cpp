// SPDX-License-Identifier: MIT
// Any bytes as a CSV log read back: a log, or a line that says why not. A log's every line
// has a cell a column, a reading a finite number; a column's decimals are none (-1) or
// what a cell was written with.

#include "readings/CsvLogReading.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString why;
    const auto log = readCsvLog(bytes, &why);
    if (!log) {
        check(!why.isEmpty());
        return 0;
    }
    check(!log->columns.isEmpty() && log->unread >= 0);
    for (const LoggedColumn& column : log->columns) {
        check(!column.column.device.isEmpty() && !column.column.type.isEmpty());
        check(column.decimals >= -1);
    }
    for (const LoggedLine& line : log->lines) {
        check(line.at.isValid() && line.values.size() == log->columns.size());
        for (const auto& value : line.values) {
            check(!value || std::isfinite(*value));
        }
    }
    return 0;
}
