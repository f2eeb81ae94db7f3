// SPDX-License-Identifier: MIT
#include "trend/LogTrend.h"

#include "desktop/MessageBox.h"
#include "link/MessageTexts.h"
#include "points/PointNames.h"
#include "points/PointRange.h"
#include "trend/TrendWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace {

// Where a row's readings are in a log: its column, and the bit of the column's byte
// (-1: the column's value itself).
struct Source {
    int column;
    int bit;
};

// The rows a column stands for.
QList<MonitorRow> rowsOf(const LoggedColumn& logged) {
    // A "byte" column gives one row for each point of its range, and logTrend() uses a row's place
    // in this list as its bit number, so the order must stay that of the range. Any other column
    // gives one row. The result is never empty.
    const LogColumn& column = logged.column;
    QList<MonitorRow> rows;
    if (column.type == u"byte") {
        QString why;
        if (const auto range = parsePointRange(column.device, &why)) {
            for (const Point& point : *range) {
                rows << MonitorRow(point);
            }
        }
    } else {
        // The name is put together for parsePoint(): a bit is its device alone, a value carries
        // its type, as in "D0:float".
        const QString name =
            column.type == u"bit" ? column.device : column.device + u':' + column.type;
        QString why;
        if (const auto point = parsePoint(name, &why)) {
            rows << MonitorRow(*point);
        }
    }
    if (rows.isEmpty()) {
        // A device this version does not know: its readings, under its name.
        MonitorRow row;
        row.name = column.device;
        row.type = valueTypeNamed(column.type.toStdString()).value_or(ValueType::Int16);
        rows << row;
    }
    for (MonitorRow& row : rows) {
        // The rows of a byte share the column's one label and unit; decimals mean nothing for a
        // bit, so only values take them.
        row.label = column.label;
        row.unit = column.unit;
        if (!row.isBit()) {
            row.decimals = logged.decimals;
        }
    }
    return rows;
}

// One line of a log: `values[i]` belongs to row i of the trend. It can be shorter than the trend's
// rows, as a later log may bring new ones.
struct Line {
    double seconds;
    std::vector<std::optional<double>> values;
};

// The median step between lines, which a few long pauses hardly move: times 0, 1, 2 and 60 give
// steps 1, 1 and 58, and a period of 1. The lines must already be in time order. Returns 0 when no
// two lines differ in time.
double usualPeriod(const std::vector<Line>& lines) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Lines of the same time are left out, or the zeros would pull the median down.
        if (lines[i].seconds > lines[i - 1].seconds) {
            steps.push_back(lines[i].seconds - lines[i - 1].seconds);
        }
    }
    if (steps.empty()) {
        return 0;
    }
    // Only the middle element has to be in its place, so a full sort is not needed; of an even
    // number of steps the upper middle one is taken.
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    return steps[steps.size() / 2];
}

} // namespace

// Works in two passes: first every log's lines are collected against one common list of rows, then
// they are sorted and stored. The breaks need the period, and the period needs all lines in order,
// so nothing can go into the store earlier.
LogTrend logTrend(const QList<ReadLog>& logs) {
    LogTrend trend;
    std::vector<Line> lines;
    for (const ReadLog& log : logs) {
        trend.unread += log.unread;
        // Where each row of the trend finds its readings in this log.
        std::vector<std::optional<Source>> sources;
        for (int c = 0; c < int(log.columns.size()); ++c) {
            const QList<MonitorRow> rows = rowsOf(log.columns[c]);
            for (int b = 0; b < int(rows.size()); ++b) {
                const auto known =
                    std::find_if(trend.rows.cbegin(), trend.rows.cend(), [&](const MonitorRow& r) {
                        return r.typedName() == rows[b].typedName();
                    });
                // Taken before the append below, which may invalidate `known`; for a new row this
                // is the index it is about to get.
                const auto at = std::size_t(known - trend.rows.cbegin());
                if (known == trend.rows.cend()) {
                    trend.rows << rows[b];
                } else if (rows[b].decimals > trend.rows[qsizetype(at)].decimals) {
                    // Parts of a log may differ in decimals; the row shows the most that any of
                    // them has, so no digit is lost.
                    trend.rows[qsizetype(at)].decimals = rows[b].decimals;
                }
                // Only grows. Rows of the trend that this log lacks keep an empty source, and so
                // get no reading from its lines.
                sources.resize(std::max(sources.size(), at + 1));
                sources[at] = Source{c, log.columns[c].column.type == u"byte" ? b : -1};
            }
        }
        for (const LoggedLine& logged : log.lines) {
            Line line{double(logged.at.toMSecsSinceEpoch()) / 1000.0, {}};
            for (const auto& source : sources) {
                std::optional<double> value;
                // value() gives an empty optional for a column beyond the line's end, so a short
                // line counts as one without readings there.
                if (source && logged.values.value(source->column)) {
                    value = *logged.values.value(source->column);
                    if (source->bit >= 0) {
                        // A byte of 41 (binary 101001) gives 1 for bit 3, as 41 >> 3 is 5, and 0
                        // for bit 1, as 41 >> 1 is 20.
                        value = double((qint64(*value) >> source->bit) & 1);
                    }
                }
                line.values.push_back(value);
            }
            lines.push_back(std::move(line));
        }
    }
    // The files may be given in any order. Lines of the same time stay in the order they were
    // read.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.seconds < b.seconds; });
    const double period = usualPeriod(lines);
    // Each line but the first can bring one break with it, so twice the number of lines has room
    // for the whole log.
    const int kept = std::max(TrendStore::kKeptReadings, int(lines.size() * 2));
    trend.store = QSharedPointer<TrendStore>::create(int(trend.rows.size()), kept);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Polls that did not come: the log did not run, and nothing is known of that time.
        if (i > 0 && period > 0 && lines[i].seconds - lines[i - 1].seconds > 3 * period) {
            // The gap starts one period after the last line: with a period of 1 s and lines at 10
            // and 20, the break is at 11.
            trend.store->breakLine(lines[i - 1].seconds + period);
        }
        trend.store->add(lines[i].seconds, lines[i].values);
    }
    return trend;
}

QString logTrendName() {
    return QStringLiteral("LogTrendWindow");
}

// All or nothing: the first file that cannot be read ends it, before any window is made. `why`
// must not be null.
TrendWindow* openLogTrend(const QStringList& paths, QWidget* parent, QString* why) {
    QList<ReadLog> logs;
    for (const QString& path : paths) {
        const auto log = readCsvLogFile(path, why);
        if (!log) {
            return nullptr;
        }
        logs << *log;
    }
    if (logs.isEmpty()) {
        *why = QCoreApplication::translate("TrendWindow", "没有记录文件");
        return nullptr;
    }
    const LogTrend trend = logTrend(logs);
    auto* window = new TrendWindow(trend.rows, trend.store, parent);
    // The window deletes itself when closed, so a caller that keeps the returned pointer must
    // watch for that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(logTrendName());
    QString names = QFileInfo(paths.first()).fileName();
    // The title names the first file only, with the count of all files, the first included.
    if (paths.size() > 1) {
        names = QCoreApplication::translate("TrendWindow", "%1 等 %2 个文件")
                    .arg(names)
                    .arg(paths.size());
    }
    window->setWindowTitle(QCoreApplication::translate("TrendWindow", "趋势 - %1").arg(names));
    // No new readings come to a log, so the window shows its whole span instead of following the
    // newest.
    window->setFollowing(false);
    window->showAll();
    window->show();
    window->raise();
    return window;
}

TrendWindow* askLogTrend(QWidget* parent) {
    const QStringList paths = QFileDialog::getOpenFileNames(
        parent, QCoreApplication::translate("TrendWindow", "打开记录"), QString(),
        QCoreApplication::translate("TrendWindow", "CSV 记录 (*.csv);;所有文件 (*)"));
    // A cancelled dialog returns an empty list, which is no error and brings up no box.
    if (paths.isEmpty()) {
        return nullptr;
    }
    QString why;
    TrendWindow* window = openLogTrend(paths, parent, &why);
    if (!window) {
        openCriticalMessage(
            shownText(kMsgTitle),
            QCoreApplication::translate("TrendWindow", "记录未打开：%1").arg(why).toStdString());
    }
    return window;
}
