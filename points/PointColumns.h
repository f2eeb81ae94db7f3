// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Rows of devices as a spreadsheet column pastes them, or as a programming package exports
// its device comments: one line a row, its cells split at tabs, else at commas (a cell may
// be quoted as CSV quotes it, "a ""b"""), the device in one cell and the comment or label in
// another. A range in the device cell ("D100-D119") adds each of its devices.
struct ColumnRows {
    QList<Point> points; // the rows read, in order, with their labels
    QStringList unread;  // the device cells no point is named by ("Q5", "K4M0"), in order
};

// The rows of `text`. When the first line's cells hold a header naming the columns (a device
// column: "Device", "软元件", "デバイス", "Device Name", ...; a comment column: "Comment",
// "Label", "注释", "コメント", "标签", ...), those columns are taken and the line is no
// row; without one, the first cell is the device and the second, if any, its label. Empty
// lines, and lines whose device cell is empty, are passed over.
ColumnRows rowsFromColumns(const QString& text);

// The rows as they are copied out: the typed name ("D100:float") and the label, with a tab
// between, one line a row, ending with a newline; rowsFromColumns takes them back.
QString columnsOfRows(const QList<Point>& points);

// The text of a device-comment file: UTF-8 with or without a byte-order mark, UTF-16 with
// one, Shift-JIS (Japanese) or GBK (Chinese), found from its bytes: UTF-8 when its bytes are
// UTF-8, else Shift-JIS when they read as Shift-JIS with kana and no half-width katakana,
// else GBK when they read as GBK and hold only GB2312's characters (or Shift-JIS reads them
// not, or as half-width katakana), else Shift-JIS when they read as it, else GBK. `encoding`, when
// given, names the one used ("UTF-8", "Shift_JIS", "GBK"). Qt reaches Shift-JIS and GBK through
// ICU; on Windows they are the system's code pages 932 and 936.
QString decodeCommentFile(const QByteArray& bytes, QString* encoding = nullptr);
