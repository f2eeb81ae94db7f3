// SPDX-License-Identifier: MIT
#include "readings/LogFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Past the operating system's cache: what is written survives a power cut.
bool toDisk(QFile& file) {
    if (!file.flush()) {
        return false;
    }
#ifdef Q_OS_WIN
    // A file Qt opened with the native calls may have no C runtime descriptor: then the
    // row goes as far as the system's cache.
    return file.handle() < 0 || ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Just after the file's last "\n" (its header's at least, in a log continued).
qint64 lastLineEnd(QFile& file) {
    constexpr qint64 kChunk = 4096;
    for (qint64 end = file.size(); end > 0;) {
        const qint64 start = std::max<qint64>(0, end - kChunk);
        if (!file.seek(start)) {
            return file.size();
        }
        const QByteArray chunk = file.read(end - start);
        if (const qsizetype at = chunk.lastIndexOf('\n'); at >= 0) {
            return start + at + 1;
        }
        end = start;
    }
    return 0;
}

} // namespace

QString logFileFor(const QString& path, LogSplit split, const QDateTime& at) {
    if (split == LogSplit::None) {
        return path;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    const QString base = info.suffix().isEmpty() ? path : path.chopped(suffix.size() + 1);
    const QString when = at.toString(split == LogSplit::Hourly ? QStringLiteral("yyyy-MM-ddTHH")
                                                               : QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("%1-%2.%3").arg(base, when, suffix);
}

QByteArray logHeader(const QList<LogColumn>& columns, bool byteOrderMark) {
    return (byteOrderMark ? QByteArray(kUtf8ByteOrderMark) : QByteArray()) + csvHeader(columns);
}

bool logFileTakes(const QString& file, const QByteArray& header) {
    QFile existing(file);
    if (!existing.exists()) {
        return true;
    }
    return existing.open(QIODevice::ReadOnly) &&
           (existing.size() == 0 || existing.read(header.size()) == header);
}

LogFile::LogFile(const QString& path, const QList<LogColumn>& columns, LogSplit split,
                 bool byteOrderMark)
    : m_path(path)
    , m_header(logHeader(columns, byteOrderMark))
    , m_split(split)
    , m_current(logFileFor(path, split, QDateTime::currentDateTime())) {
    m_writer = std::thread([this] { write(); });
}

LogFile::~LogFile() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void LogFile::append(const QDateTime& at, const QStringList& values) {
    m_current = logFileFor(m_path, m_split, at);
    Row row{m_current, csvRow(at, values)};
    {
        const std::lock_guard lock(m_mutex);
        if (m_failure) {
            return;
        }
        m_rows.push_back(std::move(row));
    }
    m_changed.notify_all();
}

std::optional<QString> LogFile::failure() const {
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void LogFile::drain() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_rows.empty() && !m_writing; });
}

bool LogFile::continues(const QString& path, bool* cutShort) const {
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) || existing.read(m_header.size()) != m_header) {
        return false;
    }
    *cutShort = !existing.seek(existing.size() - 1) || existing.read(1) != "\n";
    return true;
}

void LogFile::write() {
    QFile file;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_ending || !m_rows.empty(); });
        if (m_rows.empty()) {
            return;
        }
        Row row = std::move(m_rows.front());
        m_rows.pop_front();
        m_writing = true;
        lock.unlock();

        std::optional<QString> failed;
        if (file.fileName() != row.file || !file.isOpen()) {
            file.close();
            file.setFileName(row.file);
            bool cutShort = false;
            if (continues(row.file, &cutShort)) {
                // A row cut short by a power cut holds a wrong value ("12" of "1234"): the
                // file is cut back to the end of its last whole line.
                if (!file.open(QIODevice::ReadWrite | QIODevice::Append) ||
                    (cutShort && !file.resize(lastLineEnd(file))) || !file.seek(file.size())) {
                    failed = QStringLiteral("%1: %2").arg(row.file, file.errorString());
                }
            } else if (QFileInfo(row.file).size() > 0) {
                // Another log's rows, or a file that is no log: never overwritten.
                failed = QStringLiteral("%1: %2").arg(
                    row.file, QCoreApplication::translate("LogFile", "已有别的内容，不覆盖"));
            } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                       file.write(m_header) != m_header.size()) {
                failed = QStringLiteral("%1: %2").arg(row.file, file.errorString());
            }
        }
        if (!failed && (file.write(row.bytes) != row.bytes.size() || !toDisk(file))) {
            failed = QStringLiteral("%1: %2").arg(row.file, file.errorString());
        }

        lock.lock();
        m_writing = false;
        if (failed) {
            m_failure = failed;
            m_rows.clear();
            file.close();
        }
        m_changed.notify_all();
    }
}
