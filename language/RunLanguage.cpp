// SPDX-License-Identifier: MIT
#include "language/RunLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

std::optional<UiLanguage> uiLanguageNamed(const QString& name) {
    if (name == QLatin1String("zh")) {
        return UiLanguage::Chinese;
    }
    if (name == QLatin1String("en")) {
        return UiLanguage::English;
    }
    return std::nullopt;
}

std::optional<UiLanguage> localeLanguage(const QString& locale) {
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX") ||
        locale.startsWith(QLatin1String("C.")) || locale.startsWith(QLatin1String("POSIX."))) {
        return std::nullopt;
    }
    const QString language = locale.section(u'_', 0, 0).section(u'.', 0, 0).section(u'@', 0, 0);
    return language == QLatin1String("zh") ? UiLanguage::Chinese : UiLanguage::English;
}

UiLanguage runLanguage(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            break;
        }
        std::optional<UiLanguage> named;
        if (argument == QLatin1String("--lang") && i + 1 < arguments.size()) {
            named = uiLanguageNamed(arguments[i + 1]);
        } else if (argument.startsWith(QLatin1String("--lang="))) {
            named = uiLanguageNamed(argument.mid(7));
        }
        if (named) {
            return *named;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto named = localeLanguage(qEnvironmentVariable(name))) {
            return *named;
        }
    }
    return UiLanguage::Chinese;
}

bool installOwnTranslations(QCoreApplication& app, UiLanguage language) {
    const QString suffix =
        language == UiLanguage::English ? QStringLiteral("_en.qm") : QStringLiteral("_zh.qm");
    const QDir folder(QStringLiteral(":/i18n"));
    bool loaded = true;
    // The names tested here, not by a name filter: a filter is a regular expression to
    // compile, which costs a one-shot command more than the rest of its translations.
    for (const QString& file : folder.entryList(QDir::Files)) {
        if (!file.endsWith(suffix)) {
            continue;
        }
        auto* translator = new QTranslator(&app);
        if (translator->load(folder.filePath(file))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            loaded = false;
        }
    }
    return loaded;
}

bool installProgramTranslations(QCoreApplication& app, UiLanguage language) {
    bool loaded = installOwnTranslations(app, language);
    if (language == UiLanguage::Chinese) {
        auto* qt = new QTranslator(&app);
        if (qt->load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
        } else {
            delete qt;
            loaded = false;
        }
    }
    return loaded;
}
