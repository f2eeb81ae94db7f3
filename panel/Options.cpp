// SPDX-License-Identifier: MIT
#include "panel/Options.h"

#include "link/ApplyLineSettings.h"

#include "panel/StandardOptions.h"
#include "platform/TcpAddress.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// The ports the help names are the system's own.
#ifdef Q_OS_WIN
constexpr const char* kDefaultPort = "or else COM1.";
constexpr const char* kPortNames = "COMn, such as COM3 (the port window lists the ones there are)";
#else
constexpr const char* kDefaultPort =
    "or else COM1: on Linux the first USB serial adapter (/dev/ttyUSB0, /dev/ttyACM0), or\n"
    "/dev/ttyS0 when there is none.";
constexpr const char* kPortNames = "a path such as /dev/ttyUSB1 or /dev/serial/by-id/..., COMn";
#endif

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

ParsedOptions parsePanelOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const StandardOptions standard(parser);
    parser.setApplicationDescription(
        QStringLiteral(
            "Operator panel for FX-series programmable controllers: lamps for X0-X7 and Y0-Y7,\n"
            "read once a second, and buttons that switch the outputs.\n"
            "\n"
            "Without --port the panel uses the port chosen in its window (right-click, "
            "\"选择串口…\"),\n") +
        QLatin1String(kDefaultPort));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Use DEVICE for this run: %1, or tcp:HOST:PORT for a controller behind a "
                       "serial device server. The saved choice stays as it is.")
            .arg(QLatin1String(kPortNames)),
        QStringLiteral("DEVICE"));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral(
            "Write every frame sent and received, and the outcome of each exchange, "
            "to standard error (also: QT_LOGGING_RULES=\"lampbench.link.debug=true\")."));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("The windows' language: zh (Chinese, the "
                                                 "default) or en (English)."),
                                  QStringLiteral("LANG"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral("The line's speed for this run: 9600 (the default), 19200, 38400, 57600 "
                       "or 115200. The saved choice stays as it is."),
        QStringLiteral("BAUD"));
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("Open the device monitor with the rows of the list FILE, as it saves "
                       "them."),
        QStringLiteral("FILE"));
    const QCommandLineOption log(
        QStringLiteral("log"),
        QStringLiteral("With --list: start the monitor's log in PATH at once, as its button does, "
                       "so that the readings are recorded from the start."),
        QStringLiteral("PATH"));
    const QCommandLineOption split(
        QStringLiteral("split"),
        QStringLiteral("With --log: none (one file, the default), hourly or daily (a new file "
                       "each hour or day, PATH with the hour or the day before its suffix)."),
        QStringLiteral("SPLIT"));
    const QCommandLineOption trend(
        QStringLiteral("trend"),
        QStringLiteral("Open the CSV log FILE (the monitor's, or lampbench-cli watch --csv's) in "
                       "a trend; given more than once, the parts of one log open together."),
        QStringLiteral("FILE"));
    parser.addOptions({port, baud, trace, lang, list, log, split, trend});
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A list file, opened as --list FILE opens it; or CSV logs (*.csv), "
                       "opened as --trend FILE opens them."),
        QStringLiteral("[FILE | FILE.csv...]"));

    ParsedOptions parsed;
    const QString usage = QStringLiteral(
        "Usage: lampbench [--port DEVICE] [--baud BAUD] [--trace] [--lang zh|en]\n"
        "                 [--list FILE [--log PATH [--split none|hourly|daily]] | FILE]\n"
        "                 [--trend FILE.csv]... [FILE.csv...]\n"
        "Try 'lampbench --help' for more.\n");
    // One argument of its own, a list file (as Explorer passes a file opened with the panel),
    // stands for --list FILE; anything else beside the options is refused.
    const bool understood = parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    const bool logFiles =
        !positional.isEmpty() &&
        std::all_of(positional.cbegin(), positional.cend(), [](const QString& p) {
            return QFileInfo(p).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 &&
                   QFileInfo(p).isFile();
        });
    const bool oneListFile = !logFiles && positional.size() == 1 && !parser.isSet(list) &&
                             QFileInfo(positional.first()).isFile();
    if (!understood || (!positional.isEmpty() && !oneListFile && !logFiles)) {
        const QString error =
            parser.errorText().isEmpty()
                ? QStringLiteral("unexpected argument '%1' (not a list file, nor CSV logs)")
                      .arg(parser.positionalArguments().value(0))
                : parser.errorText();
        print(stderr, QStringLiteral("lampbench: ") + error + QLatin1Char('\n') + usage);
        parsed.exitStatus = 2;
        return parsed;
    }
    parsed.exitStatus = standard.answer(parser, "lampbench");
    if (parsed.exitStatus) {
        return parsed;
    }
    if (parser.isSet(port)) {
        const QString device = parser.value(port);
        if (!namesAPort(device)) {
            print(stderr, QStringLiteral("lampbench: --port '%1' names no device (a path, COMn or "
                                         "tcp:HOST:PORT)\n")
                                  .arg(device) +
                              usage);
            parsed.exitStatus = 2;
            return parsed;
        }
        parsed.options.port = device;
    }
    if (parser.isSet(baud)) {
        bool number = false;
        const int speed = parser.value(baud).toInt(&number);
        if (!number || !isLineSpeed(speed)) {
            print(stderr, QStringLiteral("lampbench: --baud '%1' is none of 9600, 19200, 38400, "
                                         "57600, 115200\n")
                                  .arg(parser.value(baud)) +
                              usage);
            parsed.exitStatus = 2;
            return parsed;
        }
        parsed.options.baud = speed;
    }
    if (parser.isSet(lang)) {
        parsed.options.language = uiLanguageNamed(parser.value(lang));
        if (!parsed.options.language) {
            print(
                stderr,
                QStringLiteral("lampbench: --lang '%1' is not zh or en\n").arg(parser.value(lang)) +
                    usage);
            parsed.exitStatus = 2;
            return parsed;
        }
    }
    parsed.options.trace = parser.isSet(trace);
    if (parser.isSet(list)) {
        parsed.options.list = parser.value(list);
    } else if (oneListFile) {
        parsed.options.list = positional.first();
    }
    parsed.options.trend = parser.values(trend);
    if (logFiles) {
        parsed.options.trend << positional;
    }
    if (parser.isSet(log)) {
        if (!parsed.options.list) {
            print(stderr,
                  QStringLiteral("lampbench: --log needs --list FILE (the rows to log)\n") + usage);
            parsed.exitStatus = 2;
            return parsed;
        }
        parsed.options.log = parser.value(log);
    }
    if (parser.isSet(split)) {
        const QString name = parser.value(split);
        const std::optional<LogSplit> chosen =
            name == QLatin1String("none")     ? std::optional(LogSplit::None)
            : name == QLatin1String("hourly") ? std::optional(LogSplit::Hourly)
            : name == QLatin1String("daily")  ? std::optional(LogSplit::Daily)
                                              : std::nullopt;
        if (!chosen || !parsed.options.log) {
            print(stderr, (chosen ? QStringLiteral("lampbench: --split needs --log PATH\n")
                                  : QStringLiteral("lampbench: --split '%1' is not none, hourly "
                                                   "or daily\n")
                                        .arg(name)) +
                              usage);
            parsed.exitStatus = 2;
            return parsed;
        }
        parsed.options.split = *chosen;
    }
    return parsed;
}
