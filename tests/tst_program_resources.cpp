// SPDX-License-Identifier: MIT
// What lampbench.exe and lampbench-cli.exe carry for Windows, read as Windows reads it from
// the built programs: the manifest (UTF-8 code page, per-monitor DPI awareness, the common
// controls), the version information Explorer shows, and an icon in 16, 32, 48 and 256
// pixels.
#include "Version.h"

#include <QTest>

#include <windows.h>

#include <algorithm>
#include <memory>

namespace {

// The build names the programs by their Unix paths; Wine shows the Unix root as Z:.
std::wstring programPath(const char* path) {
    QString name = QString::fromUtf8(path);
    if (name.startsWith(QLatin1Char('/'))) {
        name.prepend(QStringLiteral("Z:"));
    }
    return name.replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
}

struct LoadedAsData {
    explicit LoadedAsData(const std::wstring& path)
        : module(LoadLibraryExW(path.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~LoadedAsData() {
        if (module) {
            FreeLibrary(module);
        }
    }
    HMODULE module;
};

QByteArray resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) {
        return QByteArray();
    }
    HGLOBAL loaded = LoadResource(module, found);
    return QByteArray(static_cast<const char*>(LockResource(loaded)),
                      qsizetype(SizeofResource(module, found)));
}

// A resource's name: a number, or a text that lives only as long as the enumeration.
struct ResourceName {
    ULONG_PTR number = 0;
    std::wstring text;
    LPCWSTR get() const { return text.empty() ? MAKEINTRESOURCEW(number) : text.c_str(); }
};

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* first = reinterpret_cast<ResourceName*>(found);
    if (IS_INTRESOURCE(name)) {
        first->number = reinterpret_cast<ULONG_PTR>(name);
    } else {
        first->text = name;
    }
    return FALSE;
}

// The sizes of the images of the program's first icon group.
QList<int> iconSizes(HMODULE module) {
    ResourceName group;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&group));
    // GRPICONDIR: reserved, type, count; then 14 bytes an image, its width first (0 is 256).
    const QByteArray directory = resource(module, RT_GROUP_ICON, group.get());
    QList<int> sizes;
    if (directory.size() < 6) {
        return sizes;
    }
    const int count = quint8(directory[4]) | quint8(directory[5]) << 8;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= directory.size(); ++i) {
        const int width = quint8(directory[6 + 14 * i]);
        sizes << (width == 0 ? 256 : width);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The version information's text NAME in its first translation, or in LANGUAGE (such as
// 0x0804, Simplified Chinese) where one is given.
QString versionText(const std::wstring& path, const QString& name, WORD language = 0) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return QString();
    }
    QByteArray block(qsizetype(size), '\0');
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return QString();
    }
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation)) {
        return QString();
    }
    if (language != 0) {
        const UINT count = length / sizeof(Translation);
        Translation* found =
            std::find_if(translations, translations + count,
                         [&](const Translation& t) { return t.language == language; });
        if (found == translations + count) {
            return QString();
        }
        translations = found;
    }
    const QString key = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                            .arg(translations->language, 4, 16, QLatin1Char('0'))
                            .arg(translations->codePage, 4, 16, QLatin1Char('0'))
                            .arg(name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), key.toStdWString().c_str(), reinterpret_cast<void**>(&value),
                        &length) ||
        length == 0) {
        return QString();
    }
    return QString::fromWCharArray(value).trimmed();
}

} // namespace

class tst_ProgramResources : public QObject {
    Q_OBJECT
private slots:
    void carries_data();
    void manifest();
    void manifest_data() { carries_data(); }
    void versionInformation();
    void versionInformation_data() { carries_data(); }
    void chineseVersionInformation();
    void chineseVersionInformation_data();
    void icon();
    void icon_data() { carries_data(); }
};

void tst_ProgramResources::carries_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("description");
    QTest::newRow("lampbench.exe") << LAMPBENCH_PANEL << "Lampbench operator panel";
    QTest::newRow("lampbench-cli.exe") << LAMPBENCH_CLI << "Lampbench command line";
}

void tst_ProgramResources::manifest() {
    QFETCH(QString, program);
    const LoadedAsData loaded(programPath(program.toUtf8().constData()));
    QVERIFY(loaded.module);
    const QString text =
        QString::fromUtf8(resource(loaded.module, RT_MANIFEST, MAKEINTRESOURCEW(1)));
    QVERIFY2(!text.isEmpty(), "no manifest");
    for (const char* needed :
         {"<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
          ">PerMonitorV2<", ">true/pm<", "name=\"Microsoft.Windows.Common-Controls\"",
          "version=\"6.0.0.0\"", "level=\"asInvoker\""}) {
        QVERIFY2(text.contains(QLatin1String(needed)), needed);
    }
    // Windows 10 (and 11), which Qt 6 needs, and no older Windows.
    QVERIFY(text.contains(
        QLatin1String("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>")));
    QCOMPARE(text.count(QLatin1String("<supportedOS ")), 1);
}

void tst_ProgramResources::versionInformation() {
    QFETCH(QString, program);
    QFETCH(QString, description);
    const std::wstring path = programPath(program.toUtf8().constData());
    QCOMPARE(versionText(path, QStringLiteral("ProductName")), QStringLiteral("Lampbench"));
    QCOMPARE(versionText(path, QStringLiteral("ProductVersion")), QLatin1String(kVersion));
    QCOMPARE(versionText(path, QStringLiteral("FileVersion")), QLatin1String(kVersion));
    QCOMPARE(versionText(path, QStringLiteral("CompanyName")),
             QStringLiteral("The Lampbench developers"));
    QCOMPARE(versionText(path, QStringLiteral("FileDescription")), description);
    QVERIFY(versionText(path, QStringLiteral("LegalCopyright"))
                .startsWith(QStringLiteral("Copyright (C) ")));
    QVERIFY(versionText(path, QStringLiteral("LegalCopyright"))
                .endsWith(QStringLiteral(" The Lampbench developers")));
    // The fixed part, which Explorer's details compare, holds the same version.
    DWORD ignored = 0;
    QByteArray block(qsizetype(GetFileVersionInfoSizeW(path.c_str(), &ignored)), '\0');
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, DWORD(block.size()), block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const QStringList parts = QLatin1String(kVersion).toString().split(QLatin1Char('.'));
    QCOMPARE(int(HIWORD(fixed->dwFileVersionMS)), parts.value(0).toInt());
    QCOMPARE(int(LOWORD(fixed->dwFileVersionMS)), parts.value(1).toInt());
    QCOMPARE(int(HIWORD(fixed->dwFileVersionLS)), parts.value(2).toInt());
}

void tst_ProgramResources::chineseVersionInformation_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("description");
    QTest::newRow("lampbench.exe") << LAMPBENCH_PANEL << QStringLiteral("Lampbench 操作面板");
    QTest::newRow("lampbench-cli.exe") << LAMPBENCH_CLI << QStringLiteral("Lampbench 命令行");
}

// The block Explorer shows on a Chinese system, beside the English one.
void tst_ProgramResources::chineseVersionInformation() {
    QFETCH(QString, program);
    QFETCH(QString, description);
    const std::wstring path = programPath(program.toUtf8().constData());
    QCOMPARE(versionText(path, QStringLiteral("FileDescription"), 0x0804), description);
    QCOMPARE(versionText(path, QStringLiteral("ProductName"), 0x0804), QStringLiteral("Lampbench"));
    QCOMPARE(versionText(path, QStringLiteral("ProductVersion"), 0x0804), QLatin1String(kVersion));
    QCOMPARE(versionText(path, QStringLiteral("CompanyName"), 0x0804),
             QStringLiteral("The Lampbench developers"));
}

void tst_ProgramResources::icon() {
    QFETCH(QString, program);
    const LoadedAsData loaded(programPath(program.toUtf8().constData()));
    QVERIFY(loaded.module);
    QCOMPARE(iconSizes(loaded.module), (QList<int>{16, 32, 48, 256}));
}

QTEST_GUILESS_MAIN(tst_ProgramResources)
#include "tst_program_resources.moc"
