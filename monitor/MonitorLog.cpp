// SPDX-License-Identifier: MIT
#include "monitor/MonitorLog.h"

#include "desktop/ByteOrderMark.h"
#include "desktop/SettingsFile.h"
#include "desktop/WheelGuard.h"
#include "readings/EventFile.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <algorithm>

namespace {

// Runs a CSV log from a button: a click asks for a path and emits startAsked(), and the receiver
// supplies the rows through start(). From there begin() opens a LogFile, record() appends one row
// for each call, and stop() or a write failure drops it. Whether m_file is set is the one running
// state, which showState() turns into button text, enabled choice and file label. Changed columns
// never enter the same file: followRows() moves on to a next part.
constexpr const char* kSplitKey = "log/split";

} // namespace

MonitorLog::MonitorLog(QWidget* parent)
    : QWidget(parent) {
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("logButton"));
    m_split = new QComboBox(this);
    m_split->setObjectName(QStringLiteral("logSplit"));
    refuseWheel(m_split);
    m_split->addItem(tr("一个文件"), QVariant::fromValue(int(LogSplit::None)));
    m_split->addItem(tr("每小时一个文件"), QVariant::fromValue(int(LogSplit::Hourly)));
    m_split->addItem(tr("每天一个文件"), QVariant::fromValue(int(LogSplit::Daily)));
    // The choice is kept, as the operator left it.
    {
        const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                                 QString::fromLatin1(kSettingsApplication)};
        // The choice is stored as the number of its LogSplit value. A number no entry has makes
        // findData() return -1, which max() turns into index 0, the single file.
        const int kept = m_split->findData(settings.value(QLatin1String(kSplitKey), 0).toInt());
        m_split->setCurrentIndex(std::max(kept, 0));
    }
    // Connected only after the kept choice is set, so restoring it does not write the settings
    // again.
    connect(m_split, &QComboBox::currentIndexChanged, this, [this] {
        QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                           QString::fromLatin1(kSettingsApplication)};
        settings.setValue(QLatin1String(kSplitKey), m_split->currentData().toInt());
    });
    m_fileShown = new QLabel(this);
    m_fileShown->setObjectName(QStringLiteral("logFile"));
    m_fileShown->setWordWrap(true);

    auto* controls = new QHBoxLayout;
    m_controls = controls;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_button);
    controls->addWidget(m_split);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(m_fileShown);

    connect(m_button, &QPushButton::clicked, this, [this] {
        if (running()) {
            stop();
            return;
        }
        const QString path = askCsvFile(this, tr("记录到文件"),
                                        QDir::home().filePath(QStringLiteral("lampbench.csv")));
        if (!path.isEmpty()) {
            emit startAsked(path, LogSplit(m_split->currentData().toInt()));
        }
    });
    showState();
}

MonitorLog::~MonitorLog() = default;

// The widgets come after the stretch, so they stand at the right end of the row.
void MonitorLog::addControls(const QList<QWidget*>& widgets) {
    for (QWidget* widget : widgets) {
        m_controls->addWidget(widget);
    }
}

QString MonitorLog::currentFile() const {
    return m_file ? m_file->currentFile() : QString();
}

namespace {

// "oven-2.csv" as the second part of "oven.csv".
QString partOf(const QString& path, int part) {
    if (part <= 1) {
        return path;
    }
    const QFileInfo info(path);
    // Takes off the suffix and its dot: for "oven.csv" four characters go, leaving "oven", and
    // part 2 becomes "oven-2.csv". A path without a suffix loses nothing and gets "csv" from part
    // 2 on.
    const QString base = info.suffix().isEmpty() ? path : path.chopped(info.suffix().size() + 1);
    return QStringLiteral("%1-%2.%3")
        .arg(base)
        .arg(part)
        .arg(info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix());
}

// Compares row by row, so a changed order counts as other columns. Limits, alarm and ON/OFF texts
// are not compared; changing only those keeps the log in its file.
bool sameColumns(const QList<Point>& logged, const QList<MonitorRow>& rows) {
    if (logged.size() != rows.size()) {
        return false;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const Point& a = logged[i];
        const Point& b = rows[i];
        if (a.name != b.name || a.type != b.type || a.gain != b.gain || a.offset != b.offset ||
            a.decimals != b.decimals || a.label != b.label || a.unit != b.unit) {
            return false;
        }
    }
    return true;
}

} // namespace

bool MonitorLog::followRows(const QList<MonitorRow>& rows) {
    if (!running() || sameColumns(m_points, rows)) {
        return false;
    }
    // The part is raised before begin(), which may raise it further when that part's file holds
    // other columns.
    ++m_part;
    begin(rows);
    return true;
}

// Derives the name from the same path, part and split as the log itself, but for the time `at`, so
// an event is filed with the log file of its own hour or day.
QString MonitorLog::eventsFile(const QDateTime& at) const {
    return running() ? eventsFileFor(logFileFor(partOf(m_path, m_part), m_splitRunning, at))
                     : QString();
}

void MonitorLog::start(const QString& path, const QList<MonitorRow>& rows, LogSplit split) {
    m_path = path;
    m_splitRunning = split;
    m_part = 1;
    begin(rows);
}

void MonitorLog::begin(const QList<MonitorRow>& rows) {
    // The rows still queued go to the file they were polled for.
    m_file.reset();
    m_points.clear();
    QList<LogColumn> columns;
    for (const MonitorRow& row : rows) {
        // Only the Point part of each row is kept; followRows() compares against it and record()
        // takes the values by it.
        m_points << row;
        columns << logColumn(row);
    }
    // A file of other columns (an earlier run's rows, or the byte-order mark set otherwise)
    // is kept: the log goes on in the next part that is free or of these columns.
    const QByteArray header = logHeader(columns, csvByteOrderMark());
    const QDateTime now = QDateTime::currentDateTime();
    // If "oven.csv" holds another header and "oven-2.csv" is free, the loop ends with m_part at 2,
    // and later parts count on from there.
    while (!logFileTakes(logFileFor(partOf(m_path, m_part), m_splitRunning, now), header)) {
        ++m_part;
    }
    m_file = std::make_unique<LogFile>(partOf(m_path, m_part), columns, m_splitRunning,
                                       csvByteOrderMark());
    showState();
}

void MonitorLog::stop() {
    m_file.reset();
    showState();
}

void MonitorLog::record(const MemoryImage& image) {
    if (!m_file) {
        return;
    }
    // A failure is looked for before the next row is appended, so one that happens while writing
    // shows at the following poll and ends the log.
    if (const auto failure = m_file->failure()) {
        m_file.reset();
        showState();
        // Set after showState(), which clears and hides the label once the log is no longer
        // running.
        m_fileShown->setText(tr("记录已停止：%1").arg(*failure));
        m_fileShown->show();
        return;
    }
    m_file->append(QDateTime::currentDateTime(), logValues(m_points, image));
    // The file's name may change with the hour or day, so the label is renewed after each row.
    showState();
}

void MonitorLog::showState() {
    m_button->setText(running() ? tr("停止记录") : tr("开始记录"));
    // A running log keeps the split it was started with, so the choice is locked until it ends.
    m_split->setEnabled(!running());
    if (running()) {
        m_fileShown->setText(tr("记录到 %1").arg(QDir::toNativeSeparators(currentFile())));
    } else {
        m_fileShown->clear();
    }
    m_fileShown->setVisible(!m_fileShown->text().isEmpty());
}
