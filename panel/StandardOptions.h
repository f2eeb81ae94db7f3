// SPDX-License-Identifier: MIT
#pragma once

#include <QCommandLineOption>
#include <QStringList>
#include <optional>

class QCommandLineParser;

// The program's arguments as Qt reads them, before any application object exists.
QStringList argumentsOf(int argc, char** argv);

// What every windowed program of ours takes besides its own options: -h/--help,
// -v/--version, and Qt's own -platform, -display, -style and -stylesheet, which the
// application object handles and which are taken without a word.
class StandardOptions {
public:
    // Adds them to `parser`, which reads single-dash words as long options, as Qt's own are.
    explicit StandardOptions(QCommandLineParser& parser);

    // Once `parser` has parsed: prints the help or the version of `program` when asked.
    // Returns 0, the status to exit with then, or nothing to go on.
    std::optional<int> answer(const QCommandLineParser& parser, const char* program) const;

private:
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};
