// SPDX-License-Identifier: MIT
#pragma once

class QCheckBox;
class QString;
class QWidget;

// Whether the CSV files the monitor's log and the trend's export write begin with a UTF-8
// byte-order mark, which Excel needs to read Chinese labels and "°C" right. A choice kept in
// the settings file, the same for both; on by default on Windows, off elsewhere.
bool csvByteOrderMark();
void keepCsvByteOrderMark(bool on);

// A check box for that choice, which keeps what the operator sets.
QCheckBox* byteOrderMarkBox(QWidget* parent);

// Asks where to save a CSV file, in a file dialog with that check box: the path chosen
// (".csv" added when it has no suffix), or empty when the operator cancelled.
QString askCsvFile(QWidget* parent, const QString& title, const QString& suggested);
