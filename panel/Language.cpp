// SPDX-License-Identifier: MIT
#include "panel/Language.h"

#include "panel/SettingsFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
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

UiLanguage savedUiLanguage() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    return uiLanguageNamed(settings.value(QStringLiteral("lang")).toString())
        .value_or(UiLanguage::Chinese);
}

bool installTranslations(QCoreApplication& app, UiLanguage language) {
    if (language == UiLanguage::English) {
        auto* own = new QTranslator(&app);
        if (!own->load(QStringLiteral(":/i18n/lampbench_en.qm"))) {
            delete own;
            return false;
        }
        QCoreApplication::installTranslator(own);
        // Qt's own strings are English already.
        return true;
    }
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qtbase_zh_CN"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}
