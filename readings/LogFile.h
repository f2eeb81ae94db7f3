// SPDX-License-Identifier: MIT
#pragma once

#include "readings/CsvLog.h"

#include <QDateTime>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// When a log goes on in a new file.
enum class LogSplit {
    None,   // one file, the path given
    Hourly, // "log-2026-12-25T21.csv" for "log.csv": a new file at each full hour
    Daily,  // "log-2026-12-25.csv"
};

// The file a row at `at` goes to: `path` itself, or with the hour or the day of `at` before
// its suffix (".csv" when it has none).
QString logFileFor(const QString& path, LogSplit split, const QDateTime& at);

// The first bytes of each file of a log of `columns`.
QByteArray logHeader(const QList<LogColumn>& columns, bool byteOrderMark);

// Whether a log whose files begin with `header` may write to `file`: it is not there, is
// empty, or is a log of the same columns (whose rows the new ones follow). Any other file is
// kept as it is.
bool logFileTakes(const QString& file, const QByteArray& header);

// A CSV log (CsvLog.h) written to files by a thread of its own, so that the poll that adds a
// row never waits for the disk. Each row is written and flushed to the disk (fsync) before
// the next, so that a crash or a power cut loses at most the row under way. A file is
// started with the header when it is not there or empty; a log of the same columns is
// continued (a log started again after a restart loses nothing); any other file is never
// overwritten: writing fails instead. With a split, a new file at each hour or day of the
// rows' time.
class LogFile {
public:
    // With `byteOrderMark`, each file begins with the UTF-8 byte-order mark.
    LogFile(const QString& path, const QList<LogColumn>& columns, LogSplit split,
            bool byteOrderMark = false);
    // Writes the rows still queued, then ends the thread.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Queues the row of one poll (csvRow); returns at once.
    void append(const QDateTime& at, const QStringList& values);
    // The file the last row queued goes to (the first file before any).
    QString currentFile() const { return m_current; }
    // Why writing failed, once it has: the file and the system's words. Rows after a
    // failure are dropped, never held in memory.
    std::optional<QString> failure() const;
    // Waits until every row queued so far is written: for tests and the end of a run.
    void drain();

private:
    struct Row {
        QString file;
        QByteArray bytes;
    };
    void write();
    // Whether `path` is a log of these columns already (a log started again, after a
    // restart in the same hour): its rows are kept, and the new ones follow them.
    // `cutShort` tells whether its last row lacks its line end.
    bool continues(const QString& path, bool* cutShort) const;

    const QString m_path;
    const QByteArray m_header;
    const LogSplit m_split;
    QString m_current;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Row> m_rows;
    bool m_writing = false;
    bool m_ending = false;
    std::optional<QString> m_failure;
    std::thread m_writer;
};
