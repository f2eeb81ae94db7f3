// SPDX-License-Identifier: MIT
#include "points/PointColumns.h"

#include "points/PointNames.h"
#include "points/PointRange.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <string_view>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr int kHeaderLines = 3;

// The cells of one line: split at tabs when it has any, else at commas outside quotes.
QStringList cellsOf(const QString& line) {
    if (line.contains(QLatin1Char('\t'))) {
        QStringList cells = line.split(QLatin1Char('\t'));
        for (QString& cell : cells) {
            cell = cell.trimmed();
            if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"')) {
                cell = cell.mid(1, cell.size() - 2)
                           .replace(QStringLiteral("\"\""), QStringLiteral("\""));
            }
        }
        return cells;
    }
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            cells << cell.trimmed();
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells << cell.trimmed();
    return cells;
}

bool namesColumn(const QString& cell, std::initializer_list<const char16_t*> names) {
    const QString lower = cell.trimmed().toLower();
    for (const char16_t* name : names) {
        if (lower == QString::fromUtf16(name)) {
            return true;
        }
    }
    return false;
}

bool isDeviceHeader(const QString& cell) {
    return namesColumn(cell, {u"device", u"device name", u"devices", u"name", u"address", u"软元件",
                              u"軟元件", u"元件", u"地址", u"デバイス", u"デバイス名"});
}

bool isCommentHeader(const QString& cell) {
    return namesColumn(cell,
                       {u"comment", u"comments", u"device comment", u"label", u"注释", u"注釋",
                        u"标签", u"說明", u"说明", u"コメント", u"デバイスコメント", u"ラベル"});
}

} // namespace

ColumnRows rowsFromColumns(const QString& text) {
    ColumnRows rows;
    QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype deviceColumn = 0;
    qsizetype labelColumn = 1;
    // A header is a line that names a device column, among the first few lines with text
    // (an export may begin with the project's title); it and the lines above it are no rows.
    int looked = 0;
    for (qsizetype i = 0; i < lines.size() && looked < kHeaderLines; ++i) {
        if (lines[i].trimmed().isEmpty()) {
            continue;
        }
        ++looked;
        const QStringList cells = cellsOf(lines[i].trimmed());
        const auto device = std::find_if(cells.begin(), cells.end(), isDeviceHeader);
        if (device == cells.end()) {
            continue;
        }
        deviceColumn = device - cells.begin();
        const auto comment = std::find_if(cells.begin(), cells.end(), isCommentHeader);
        labelColumn = comment == cells.end() ? -1 : comment - cells.begin();
        lines.remove(0, i + 1);
        break;
    }
    for (const QString& line : std::as_const(lines)) {
        QString trimmed = line;
        if (trimmed.endsWith(QLatin1Char('\r'))) {
            trimmed.chop(1);
        }
        if (trimmed.trimmed().isEmpty()) {
            continue;
        }
        const QStringList cells = cellsOf(trimmed);
        const QString device = deviceColumn < cells.size() ? cells[deviceColumn] : QString();
        if (device.isEmpty()) {
            continue;
        }
        const QString label =
            labelColumn >= 0 && labelColumn < cells.size() ? cells[labelColumn] : QString();
        QString why;
        if (isPointRange(device)) {
            if (const auto range = parsePointRange(device, &why)) {
                for (Point point : *range) {
                    point.label = label;
                    rows.points << point;
                }
                continue;
            }
        } else if (auto point = parsePoint(device, &why)) {
            point->label = label;
            rows.points << *point;
            continue;
        }
        rows.unread << device;
    }
    return rows;
}

QString columnsOfRows(const QList<Point>& points) {
    QString text;
    for (const Point& point : points) {
        QString label = point.label;
        label.replace(QLatin1Char('\t'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += point.typedName() + QLatin1Char('\t') + label + QLatin1Char('\n');
    }
    return text;
}

namespace {

#ifdef Q_OS_WIN
// Qt on Windows reaches only the Unicode encodings and the system's code page: Shift-JIS and
// GBK are Windows' own code pages 932 and 936.
std::optional<QString> decodedCodePage(const QByteArray& bytes, UINT codePage, bool strict) {
    if (bytes.isEmpty()) {
        return QString();
    }
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.constData(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.constData(), size, text.data(), length);
    return QString::fromStdWString(text);
}
#endif

// `bytes` decoded as `name`; with `strict`, only if every byte sequence in them is one of
// that encoding.
std::optional<QString> decoded(const QByteArray& bytes, const char* name, bool strict) {
#ifdef Q_OS_WIN
    const std::string_view wanted(name);
    if (wanted == "windows-31j" || wanted == "GBK") {
        return decodedCodePage(bytes, wanted == "GBK" ? 936 : 932, strict);
    }
#endif
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    QString text = decoder.decode(bytes);
    if (strict && decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> cleanly(const QByteArray& bytes, const char* name) {
    return decoded(bytes, name, true);
}

bool hasKana(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x30FF; });
}

bool hasHalfWidthKatakana(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F; });
}

// Whether every byte above ASCII pairs into a GB2312 character: a first byte A1-F7 and a
// second A1-FE.
bool inGb2312(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            continue;
        }
        const auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) {
            return false;
        }
        ++i;
    }
    return true;
}

} // namespace

QString decodeCommentFile(const QByteArray& bytes, QString* encoding) {
    const auto name = [&](const char* used) {
        if (encoding) {
            *encoding = QString::fromLatin1(used);
        }
    };
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
        name(QStringConverter::nameForEncoding(*bom));
        QString text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    if (const auto utf8 = cleanly(bytes, "UTF-8")) {
        name("UTF-8");
        return *utf8;
    }
    // Windows' Shift-JIS, which programming packages write, and which holds NEC's and IBM's
    // additions (①, Ⅱ) the plain one lacks.
    const auto shiftJis = cleanly(bytes, "windows-31j");
    if (shiftJis && hasKana(*shiftJis) && !hasHalfWidthKatakana(*shiftJis)) {
        name("Shift_JIS");
        return *shiftJis;
    }
    // Chinese text keeps to GB2312's common characters, whose bytes Shift-JIS reads as
    // half-width katakana; Japanese kanji lie elsewhere.
    const auto gbk = cleanly(bytes, "GBK");
    if (gbk && (inGb2312(bytes) || !shiftJis || hasHalfWidthKatakana(*shiftJis))) {
        name("GBK");
        return *gbk;
    }
    if (shiftJis) {
        name("Shift_JIS");
        return *shiftJis;
    }
    name("Shift_JIS");
    return decoded(bytes, "windows-31j", false).value_or(QString::fromLatin1(bytes));
}
