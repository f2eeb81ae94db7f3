// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

// The language a program speaks in: Chinese, the system's own, or English.
enum class UiLanguage { Chinese, English };

// "zh" or "en"; nothing for any other text.
std::optional<UiLanguage> uiLanguageNamed(const QString& name);

// The language a locale value names: nothing for an empty value and for C and POSIX, which
// name none; Chinese for zh and zh_*, English for every other language.
std::optional<UiLanguage> localeLanguage(const QString& locale);

// The language of one run of the CLI or the bridge: --lang zh|en among `arguments` (either
// "--lang en" or "--lang=en"; a value that is neither is left to the command line's own
// check), else the first of LC_ALL, LC_MESSAGES and LANG that names a language, else
// Chinese.
UiLanguage runLanguage(const QStringList& arguments);

// Installs on `app` every translation into `language` that the program carries (the
// :/i18n/*_en.qm or *_zh.qm it was built with). Returns false when one could not be loaded;
// its texts stay in their source language then.
bool installOwnTranslations(QCoreApplication& app, UiLanguage language);

// installOwnTranslations, and for Chinese Qt's own (qtbase_zh_CN, from Qt's translations
// folder), whose texts a command line's parser shows. Returns false when one could not be
// loaded.
bool installProgramTranslations(QCoreApplication& app, UiLanguage language);
