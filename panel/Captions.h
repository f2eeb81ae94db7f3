// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QString>

// What the windows say about the program and its makers. Chinese is the program's own
// language; another comes from a translation of the context "Captions" (see caption).
inline constexpr const char* kProgramName = "Lampbench";
inline constexpr const char* kFooter =
    QT_TRANSLATE_NOOP("Captions", "Lampbench 开源项目   网址：www.example.org");
inline constexpr const char* kAboutCaption = QT_TRANSLATE_NOOP("Captions", "关于");
inline constexpr const char* kAboutTitle =
    QT_TRANSLATE_NOOP("Captions", "FX 系列 PLC 编程口通信 —— 字节读写");
inline constexpr const char* kVersionLabel = QT_TRANSLATE_NOOP("Captions", "版本：");
// One item a line. The third is the web address, which the link label stands beside.
inline constexpr const char* kAboutDescription[] = {
    QT_TRANSLATE_NOOP("Captions", "Lampbench 开源项目"),
    QT_TRANSLATE_NOOP("Captions", "作者：Lampbench 开发组"), "www.example.org",
    QT_TRANSLATE_NOOP("Captions", "邮箱：info@example.org")};
inline constexpr const char* kLinkCaption = QT_TRANSLATE_NOOP("Captions", "链接");
inline constexpr const char* kWebAddress = "https://www.example.org/";
inline constexpr const char* kDisclaimer =
    QT_TRANSLATE_NOOP("Captions", "因使用本程序造成的设备损坏或人身伤害，作者不承担任何法律责任。");
inline constexpr const char* kOkCaption = QT_TRANSLATE_NOOP("Captions", "确    定");

// One of the captions above in the language of the translation installed, if any.
inline QString caption(const char* text) {
    return QCoreApplication::translate("Captions", text);
}
