// SPDX-License-Identifier: MIT
#include "cli/CliRequest.h"

#include "Version.h"
#include "cli/ConsoleText.h"
#include "language/RunLanguage.h"
#include "link/ApplyLineSettings.h"
#include "link/ByteCommands.h"
#include "link/Hex.h"
#include "platform/TcpAddress.h"
#include "points/PointList.h"
#include "points/PointNames.h"
#include "points/PointValues.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <limits>

namespace {

// Turns the argument list into a ParsedCli: a filled request for the caller to carry out, or an
// exit status when the run is already over. Negative numbers are hidden from Qt's parser and
// restored where they are read, then help and version are answered, the options are checked, and
// the first positional word selects the branch that checks its operands. Names become targets
// through targetsOf, or through parsePoint for a forced bit. Failures leave through refuse(),
// which prints one message and sets status 2, and text from the user passes through shown() before
// it gets there.
const char* const kDescription = QT_TRANSLATE_NOOP(
    "Cli",
    "Reads and writes an FX-series controller over its programming port, without a display.\n"
    "\n"
    "Commands:\n"
    "  read NAME|ADDRESS [COUNT]  read COUNT bytes (default 1, at most 64) at a byte device\n"
    "                             (X0, Y0, M8, S0, TS0, CS0 ...) or a 4-hex-digit address,\n"
    "                             or COUNT values at a word device: D0-D8511, the timer\n"
    "                             and counter values T0-T255, C0-C255\n"
    "  write NAME|ADDRESS VALUE   write one byte (0-255, or 0x00-0xFF) by its range or its\n"
    "                             address (write Y0-Y7 255, write 00A0 255), or a word\n"
    "                             device's value (write D100 -5)\n"
    "  on NAME, off NAME          force a bit device on or off (Y3, M100, TS5, T5, C7 ...)\n"
    "  watch [NAME ...]           read the devices once a second (default Y0 and X0), in as\n"
    "                             few frames as they allow, and print each change; Ctrl-C\n"
    "                             ends it, and the counts of the exchanges go to standard\n"
    "                             error; --interval, --count and --csv change it, and\n"
    "                             --list FILE watches the rows of a list instead\n"
    "  probe                      tell what answers at the other end: the speed it answers\n"
    "                             at, and whether it has the extended commands; writes\n"
    "                             nothing\n"
    "  ports                      list the serial ports this machine has, one a line: the\n"
    "                             device, then what the system knows of it\n"
    "\n"
    "A read prints each byte in hex and its bits, Y0-Y7 = A5 (10100101), and each value as\n"
    "its type says, D100 = 1234 (0x04D2). Word values are int16 by default, int32 for\n"
    "C200-C255; --type sets another. D512-D7999 and D8256-D8511 are FX3U/FX3G only. A write\n"
    "or force prints ok. With --json each result is one JSON object on a line of its own.\n"
    "\n"
    "Names are the controller's own: the special relays M8000-M8511 (read M8000, on M8034;\n"
    "M8256-M8511 read only, where the controller has the extended commands), a bit of a\n"
    "word, D100.3 (bit 3 of D100, 0-F; read only: a write would rewrite the whole word),\n"
    "and a range of devices, D100-D119, M0-M15 or Y0-Y17 (octal), where several are taken\n"
    "(read, watch).\n"
    "\n"
    "Exit status: 0 done; 1 the controller or the port failed (the message goes to standard\n"
    "error, and no result is printed); 2 a bad command line, nothing sent.\n"
    "\n"
    "Without --port the port is COM1: on Linux the first USB serial adapter (/dev/ttyUSB0,\n"
    "/dev/ttyACM0), or /dev/ttyS0 when there is none.");

void print(std::FILE* to, const QString& text) {
    writeText(to, text);
}

// Prints the reason and gives the result to return at once. `why` is printed as it is, so the
// caller escapes any user text in it first.
ParsedCli refuse(const QString& why) {
    print(stderr,
          QCoreApplication::translate("Cli", "lampbench-cli: %1 (see lampbench-cli --help)\n")
              .arg(why));
    ParsedCli parsed;
    parsed.exitStatus = 2;
    return parsed;
}

// An argument as a message shows it: control characters escaped, so that one stays on its
// line and none reaches the terminal.
QString shown(const QString& argument) {
    QString text;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\n')) {
            text += QLatin1String("\\n");
        } else if (c == QLatin1Char('\t')) {
            // The category test adds the controls from 0x80 to 0x9F, which the two numeric tests
            // miss and some terminals obey.
            text += QLatin1String("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F ||
                   c.category() == QChar::Other_Control) {
            // Two hex digits, padded with zero: the escape character, 27, shows as \x1b.
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            text += c;
        }
    }
    return text;
}

// The most word values one read may ask for; they go in as many frames as they take.
constexpr int kMaxWordCount = 512;

// "-5", "-0x10": a value, not an option.
bool isNegativeNumber(const QString& argument) {
    // Looks at the first two characters alone, so "-5abc" counts too and is left for the value's
    // own check to refuse. "-.5" does not count and reaches the parser as an option.
    return argument.size() > 1 && argument[0] == QLatin1Char('-') && argument[1].isDigit();
}

// The argument that the parser could not take as an option, named whole.
QString unknownOption(const QStringList& arguments, const QStringList& known) {
    // Starts at 1 to pass over the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--" the parser takes everything as positional, so nothing there can be an unknown
        // option.
        if (argument == QLatin1String("--")) {
            break;
        }
        // A lone "-" is an operand to the parser, not an option.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            continue;
        }
        // Compares the part before "=", so "--port=COM3" is looked up as "--port". The message
        // still shows the argument whole; the parser by itself would split "-abc" into three
        // one-letter options and name those.
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (!known.contains(name)) {
            return QCoreApplication::translate("Cli", "unknown option '%1'").arg(shown(argument));
        }
    }
    // Empty means that the options are known and the parse failed for another reason, such as a
    // missing value; the caller then uses the parser's own message.
    return QString();
}

// The refusal of a byte write named by one of its bits: "Y3 is one output: `on Y3` or
// `off Y3`; `write Y0-Y7 VALUE` or `write 00A0 VALUE` writes the byte".
QString bitWriteRefusal(const QString& name, const PointByte& byte) {
    // Uppercase, so that "y3" is shown as the device is written, Y3.
    const QString bit = name.toUpper();
    const QString letters = byte.letters;
    // The last case takes whatever letters are left, so a new kind of bit device needs a case of
    // its own before it.
    const QString kind = letters == u'X'    ? QCoreApplication::translate("Cli", "input")
                         : letters == u'Y'  ? QCoreApplication::translate("Cli", "output")
                         : letters == u'M'  ? QCoreApplication::translate("Cli", "relay")
                         : letters == u'S'  ? QCoreApplication::translate("Cli", "state")
                         : letters == u"TS" ? QCoreApplication::translate("Cli", "timer contact")
                                            : QCoreApplication::translate("Cli", "counter contact");
    // The four texts go in through one arg() call, which replaces them in a single pass: a "%2"
    // inside a name is not taken for a placeholder.
    return QCoreApplication::translate(
               "Cli", "%1 is one %2: `on %1` or `off %1`; `write %3 VALUE` or `write %4 "
                      "VALUE` writes the byte")
        .arg(shown(bit), kind, byte.label, QString::fromStdString(hexAddress(byte.span.address)));
}

} // namespace

// The order of the steps matters. The parse comes first, so an unknown option is refused even
// beside --help; help and version come next, so they answer even when another option's value is
// bad. Option values are checked before the command's operands. The first element of `arguments`
// must be the program's name, as the help text and both scans of the list count on it.
ParsedCli parseCli(const QStringList& arguments) {
    QCommandLineParser parser;
    // kDescription is merely marked for translation where it is defined; the lookup has to happen
    // here, at run time, once a translation can be installed.
    parser.setApplicationDescription(QCoreApplication::translate("Cli", kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("Cli", "Show this help and exit."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("Cli", "Show the version and exit."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QCoreApplication::translate("Cli", "Use DEVICE: a path such as /dev/ttyUSB1 or "
                                           "/dev/serial/by-id/..., COMn, or tcp:HOST:PORT "
                                           "for a controller behind a serial device server."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QCoreApplication::translate("Cli", "Write every frame and the outcome of each "
                                           "exchange to standard error."));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QCoreApplication::translate("Cli", "Print each result as one JSON object a line."));
    const QCommandLineOption type(
        QStringLiteral("type"),
        QCoreApplication::translate(
            "Cli", "Read and write word devices as TYPE: int16, uint16, int32, uint32, "
                   "float or hex (its digits, 04D2, with or without 0x)."),
        QStringLiteral("TYPE"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QCoreApplication::translate(
            "Cli", "The line's speed: 9600 (the default), 19200, 38400, 57600 or 115200."),
        QStringLiteral("BAUD"));
    const QCommandLineOption interval(
        QStringLiteral("interval"),
        QCoreApplication::translate("Cli", "watch: read the devices every MS milliseconds (10 "
                                           "to 3600000; 1000 unless given)."),
        QStringLiteral("MS"));
    const QCommandLineOption count(
        QStringLiteral("count"),
        QCoreApplication::translate("Cli", "watch: end after N rounds of reads."),
        QStringLiteral("N"));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QCoreApplication::translate("Cli", "watch: print a CSV header, then one row each "
                                           "round: its time, and each device's value, empty "
                                           "where it was not read."));
    const QCommandLineOption list(
        QStringLiteral("list"),
        QCoreApplication::translate("Cli", "watch: the rows of the list FILE (as the panel's "
                                           "device monitor saves them), with their labels, "
                                           "units, scales and limits, instead of names."),
        QStringLiteral("FILE"));
    // Taken before the parse (see runLanguage), so that every text speaks it.
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QCoreApplication::translate("Cli", "Messages in LANG: zh (Chinese, the default) or en "
                                           "(English); without it, the locale's language."),
        QStringLiteral("LANG"));
    parser.addOptions(
        {help, version, port, trace, json, type, baud, interval, count, csv, list, lang});
    // Serves the help text alone: the parser does not check how many positional words come, so
    // each command counts its own below.
    parser.addPositionalArgument(
        QStringLiteral("COMMAND"),
        QCoreApplication::translate("Cli", "read, write, on, off, watch or probe, "
                                           "and its arguments."),
        QStringLiteral("COMMAND ..."));

    // Negative numbers go past the parser as stand-ins, and come back as values.
    QStringList forParser;
    // Without this the parser would read the -5 of `write D100 -5` as an option named 5. It gets
    // the character \x01 and an index instead, here "0", and negatives[0] keeps "-5". The index is
    // the list's size before the append, so the two lines in the loop must stay in that order.
    QStringList negatives;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0 && isNegativeNumber(arguments[i])) {
            forParser << QStringLiteral("\x01%1").arg(negatives.size());
            negatives << arguments[i];
        } else {
            forParser << arguments[i];
        }
    }
    const auto restored = [&](const QString& argument) {
        return argument.startsWith(QLatin1Char('\x01')) ? negatives.value(argument.mid(1).toInt())
                                                        : argument;
    };
    if (!parser.parse(forParser)) {
        const QString unknown = unknownOption(
            forParser,
            {QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-v"),
             QStringLiteral("--version"), QStringLiteral("--port"), QStringLiteral("--trace"),
             QStringLiteral("--json"), QStringLiteral("--type"), QStringLiteral("--baud"),
             QStringLiteral("--interval"), QStringLiteral("--count"), QStringLiteral("--csv"),
             QStringLiteral("--lang")});
        // unknownOption has already escaped its text; the parser's own message can quote raw input
        // and is escaped here.
        return refuse(unknown.isEmpty() ? shown(parser.errorText()) : unknown);
    }
    ParsedCli parsed;
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program as it was started; it goes by its name.
        // Qt's own text, in the run's language (a variable, so that it stays Qt's to translate).
        const char* const qtUsage = "Usage: %1";
        const QString usage = QCoreApplication::translate("QCommandLineParser", qtUsage);
        // The blank after the name is part of the match, so the name is replaced where the rest of
        // the usage line follows it. When the text is not found, the help stays as Qt made it.
        text.replace(usage.arg(arguments.first()) + u' ',
                     usage.arg(QLatin1String("lampbench-cli ")));
        print(stdout, text);
        parsed.exitStatus = 0;
        return parsed;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("lampbench-cli %1\n").arg(QLatin1String(kVersion)));
        parsed.exitStatus = 0;
        return parsed;
    }

    // The language has been applied by now; this merely refuses a name that stands for none, and
    // nothing about it goes into the request.
    if (parser.isSet(lang) && !uiLanguageNamed(parser.value(lang))) {
        return refuse(QCoreApplication::translate("Cli", "--lang '%1' is not zh or en")
                          .arg(shown(parser.value(lang))));
    }
    // A reference into `parsed`: filling the request fills the result, and the branches below
    // return `parsed` itself.
    CliRequest& request = parsed.request;
    request.trace = parser.isSet(trace);
    request.json = parser.isSet(json);
    if (parser.isSet(port)) {
        const QString device = restored(parser.value(port));
        if (!namesAPort(device)) {
            return refuse(
                QCoreApplication::translate("Cli", "--port '%1' names no device (a path, COMn or "
                                                   "tcp:HOST:PORT)")
                    .arg(shown(device)));
        }
        request.port = device;
    }

    // Stays empty without --type, instead of being set to int16, so that targetsOf can tell a
    // chosen type from none, and --list can refuse a type that was given.
    std::optional<ValueType> valueType;
    if (parser.isSet(type)) {
        valueType = valueTypeNamed(parser.value(type).toStdString());
        if (!valueType) {
            return refuse(QCoreApplication::translate(
                              "Cli", "--type '%1' is none of int16, uint16, int32, uint32, "
                                     "float, hex")
                              .arg(shown(parser.value(type))));
        }
    }
    if (parser.isSet(baud)) {
        const QString speed = parser.value(baud);
        bool number = false;
        // The call on the left sets `number`, and || evaluates left to right, so the flag is ready
        // when it is read. Text that is no number converts to 0 and leaves it false.
        if (!isLineSpeed(speed.toInt(&number)) || !number) {
            return refuse(QCoreApplication::translate(
                              "Cli", "--baud '%1' is none of 9600, 19200, 38400, 57600, "
                                     "115200")
                              .arg(shown(speed)));
        }
        request.baud = speed.toInt();
    }
    // Gives the refusal, or an empty string when the number is good; `value` is written in the
    // good case alone.
    const auto whole = [&](const QCommandLineOption& option, int least, int most,
                           std::optional<int>* value) {
        const QString text = restored(parser.value(option));
        bool ok = false;
        const int number = text.toInt(&ok);
        // toInt also takes a sign and surrounding blanks, so "+5" and " 5" would pass the range
        // test; the digit test refuses them. Empty text and numbers too large for an int have
        // already failed in toInt.
        if (!ok || number < least || number > most ||
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
            return QCoreApplication::translate("Cli", "--%1 '%2' is not from %3 to %4")
                .arg(option.names().first(), shown(text))
                .arg(least)
                .arg(most);
        }
        *value = number;
        return QString();
    };
    if (parser.isSet(interval)) {
        // A local optional, because whole() writes to one while the request holds a plain number.
        // It is certain to be set once no reason has come back: "50" gives 50, and "5" is refused
        // as below 10.
        std::optional<int> ms;
        if (const QString why = whole(interval, 10, 3600000, &ms); !why.isEmpty()) {
            return refuse(why);
        }
        request.intervalMs = *ms;
    }
    if (parser.isSet(count)) {
        // The upper limit is the largest int, so in practice just 0 and text that is no plain int
        // are refused.
        if (const QString why = whole(count, 1, std::numeric_limits<int>::max(), &request.count);
            !why.isEmpty()) {
            return refuse(why);
        }
    }
    request.csv = parser.isSet(csv);
    if (request.csv && request.json) {
        return refuse(QCoreApplication::translate("Cli", "--csv and --json exclude each other"));
    }
    // Collected here but judged further down, once the command is known.
    const bool watchOptions =
        parser.isSet(interval) || parser.isSet(count) || request.csv || parser.isSet(list);
    // Adds the --type choice and escapes the reason in one place, so callers hand `why` to
    // refuse() as it is; a second shown() is not needed.
    const auto targetsOfName = [&](const QString& name, int count, QString* why) {
        const auto found = targetsOf(name, count, valueType, why);
        if (!found) {
            *why = shown(*why);
        }
        return found;
    };

    // Brings the hidden numbers back before any command looks at its operands: the -5 in `write
    // D100 -5` is "-5" again.
    QStringList words;
    for (const QString& word : parser.positionalArguments()) {
        words << restored(word);
    }
    if (words.isEmpty()) {
        return refuse(QCoreApplication::translate("Cli", "no command given"));
    }
    // Takes the command off the list, so the size checks below count its operands alone.
    const QString command = words.takeFirst();
    // Tested before the command itself is looked up: `read D0 --count 3` stops here, as would a
    // misspelled command with --csv.
    if (watchOptions && command != QLatin1String("watch")) {
        return refuse(QCoreApplication::translate(
            "Cli", "--interval, --count, --csv and --list are for watch"));
    }
    if (command == QLatin1String("read")) {
        request.command = CliRequest::Command::Read;
        if (words.isEmpty() || words.size() > 2) {
            return refuse(QCoreApplication::translate("Cli", "read takes NAME|ADDRESS [COUNT]"));
        }
        int count = 1;
        if (words.size() == 2) {
            bool ok = false;
            count = words[1].toInt(&ok);
            // The limit follows the kind of device: 512 for a word device, whose values may be
            // spread over frames, and one frame's bytes for everything else.
            const int most =
                findWordDevice(words[0].toStdString()) ? kMaxWordCount : kMaxFrameBytes;
            // The same digit test as in whole(), so a COUNT of "+2" is refused although toInt
            // would take it.
            if (!ok || count < 1 || count > most ||
                !std::all_of(words[1].begin(), words[1].end(),
                             [](QChar c) { return c.isDigit(); })) {
                return refuse(QCoreApplication::translate("Cli", "COUNT '%1' is not from 1 to %2")
                                  .arg(shown(words[1]))
                                  .arg(most));
            }
        }
        QString why;
        const auto targets = targetsOfName(words[0], count, &why);
        if (!targets) {
            return refuse(why);
        }
        request.targets = *targets;
        // The name as typed, one entry even when it stands for many targets.
        request.names = {words[0]};
    } else if (command == QLatin1String("write")) {
        request.command = CliRequest::Command::Write;
        if (words.size() != 2) {
            return refuse(QCoreApplication::translate("Cli", "write takes NAME|ADDRESS VALUE"));
        }
        QString why;
        const auto targets = targetsOfName(words[0], 1, &why);
        if (!targets) {
            return refuse(why);
        }
        // A range such as D100-D119 names twenty devices and is refused. The test also ensures
        // that first() below has an element to give.
        if (targets->size() != 1) {
            return refuse(QCoreApplication::translate(
                              "Cli", "'%1' names %2 devices: write takes one (write D100 5)")
                              .arg(shown(words[0]))
                              .arg(targets->size()));
        }
        const Target& target = targets->first();
        // Must come before the general byte case, which would accept the same target.
        if (target.kind == Target::Kind::Byte && target.byte.namedByBit) {
            // A byte written by the name of one of its bits would set its seven neighbours.
            return refuse(bitWriteRefusal(words[0], target.byte));
        }
        if (target.kind == Target::Kind::Byte) {
            const auto data = byteData(words[1]);
            if (!data) {
                return refuse(QCoreApplication::translate(
                                  "Cli", "VALUE '%1' is not a byte: 0-255, or 0x00-0xFF")
                                  .arg(shown(words[1])));
            }
            request.data = *data;
        } else {
            // A point can be readable and still refuse writes, as the help says of a bit in a
            // word, D100.3. Its own reason is shown, before VALUE is even looked at.
            if (!target.point.writeRefusal.isEmpty()) {
                return refuse(shown(target.point.writeRefusal));
            }
            // pointWrite needs somewhere to put its reason, but the message below replaces it with
            // one that names the value, the type and the device.
            QString ignored;
            const auto write = pointWrite(target.point, words[1], &ignored);
            if (!write) {
                return refuse(
                    QCoreApplication::translate("Cli", "VALUE '%1' is not a value of %2 for %3")
                        .arg(shown(words[1]), QLatin1String(valueTypeName(target.point.type)),
                             target.label));
            }
            // For bytes and words alike, `data` holds the converted value, so the text of VALUE
            // need not be kept.
            request.data = write->data;
        }
        request.targets = *targets;
        request.names = {words[0]};
    } else if (command == QLatin1String("on") || command == QLatin1String("off")) {
        request.command =
            command == QLatin1String("on") ? CliRequest::Command::On : CliRequest::Command::Off;
        if (words.size() != 1) {
            return refuse(QCoreApplication::translate("Cli", "%1 takes one NAME").arg(command));
        }
        QString why;
        // Contacts makes a bare T5 or C7 mean the contact, which can be forced; for `read` the
        // same names mean the timer's or counter's value.
        const auto bit = parsePoint(words[0], &why, TimerCounterNames::Contacts);
        // Three failures share the one refusal below: a name that did not parse keeps parsePoint's
        // reason, a word gets this one, and a bit that cannot be written gives its own. The name
        // goes in unescaped because the whole of `why` is escaped once at the end.
        if (bit && !bit->isBit()) {
            why = QCoreApplication::translate("Cli", "'%1' is not a bit device (Y3, M100 ...)")
                      .arg(words[0]);
        }
        if (bit && bit->isBit() && !bit->writeRefusal.isEmpty()) {
            why = bit->writeRefusal;
        }
        if (!bit || !bit->isBit() || !bit->writeRefusal.isEmpty()) {
            return refuse(shown(why));
        }
        // A force needs just this address; `targets` is not filled for on and off.
        request.forceAddress = bit->forceAddress;
        request.names = words;
    } else if (command == QLatin1String("watch")) {
        request.command = CliRequest::Command::Watch;
        if (parser.isSet(list)) {
            // The list file gives each row's type, so --type would contradict it, and names beside
            // it would leave two sources of devices.
            if (!words.isEmpty() || valueType) {
                return refuse(QCoreApplication::translate(
                    "Cli", "--list gives the devices and their types: no NAME or --type with it"));
            }
            QString why;
            const auto points = readPointList(parser.value(list), &why);
            if (!points) {
                return refuse(shown(why));
            }
            // A file that was read but holds no rows is refused as well, or watch would have
            // nothing to read.
            if (points->isEmpty()) {
                return refuse(QCoreApplication::translate("Cli", "the list '%1' has no rows")
                                  .arg(shown(parser.value(list))));
            }
            request.list = parser.value(list);
            request.targets = targetsOfList(*points);
            // No names were typed, so the labels take their place, one for each target and in the
            // same order.
            for (const Target& target : std::as_const(request.targets)) {
                request.names << target.label;
            }
            // Returns early: going on would find no words and put the default devices Y0 and X0
            // into the request.
            return parsed;
        }
        request.names =
            words.isEmpty() ? QStringList{QStringLiteral("Y0"), QStringLiteral("X0")} : words;
        // One bad name refuses the whole command. as_const keeps the loop from detaching the
        // shared list.
        for (const QString& name : std::as_const(request.names)) {
            QString why;
            const auto targets = targetsOfName(name, 1, &why);
            if (!targets) {
                return refuse(why);
            }
            // Targets follow the order of the names, and a name given twice is added twice. A
            // range adds several, so `targets` can be longer than `names`, and the two must not be
            // matched by index.
            request.targets << *targets;
        }
    } else if (command == QLatin1String("probe")) {
        request.command = CliRequest::Command::Probe;
        if (!words.isEmpty()) {
            return refuse(QCoreApplication::translate("Cli", "probe takes nothing more"));
        }
    } else if (command == QLatin1String("ports")) {
        request.command = CliRequest::Command::Ports;
        if (!words.isEmpty()) {
            return refuse(QCoreApplication::translate("Cli", "ports takes nothing more"));
        }
    } else {
        return refuse(QCoreApplication::translate(
                          "Cli", "unknown command '%1' (read, write, on, off, watch, probe, "
                                 "ports)")
                          .arg(shown(command)));
    }
    // Reached when the request is complete. exitStatus is left as it was constructed, unlike after
    // help, version or a refusal, which set it.
    return parsed;
}
