// SPDX-License-Identifier: MIT
#include "panel/StandardOptions.h"

#include "Version.h"

#include <QCommandLineParser>
#include <cstdio>

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

StandardOptions::StandardOptions(QCommandLineParser& parser)
    : m_help({QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Show this help and exit."))
    , m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and exit.")) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({m_help, m_version});
    for (const char* qtOption : {"platform", "display", "style", "stylesheet"}) {
        QCommandLineOption passThrough(QString::fromLatin1(qtOption), QString(),
                                       QStringLiteral("VALUE"));
        passThrough.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(passThrough);
    }
}

std::optional<int> StandardOptions::answer(const QCommandLineParser& parser,
                                           const char* program) const {
    if (parser.isSet(m_help)) {
        QString text = parser.helpText();
        text.replace(QLatin1String("<executable_name>"), QLatin1String(program));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(m_version)) {
        std::printf("%s %s\n", program, kVersion);
        return 0;
    }
    return std::nullopt;
}
