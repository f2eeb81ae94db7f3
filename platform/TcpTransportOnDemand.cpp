// SPDX-License-Identifier: MIT
#include "platform/TcpModule.h"
#include "platform/TcpTransportMaker.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

// Stands in for the TCP transport when its module cannot be loaded: every open fails,
// saying why.
class UnavailableTransport : public Transport {
public:
    explicit UnavailableTransport(QString why)
        : m_why(std::move(why)) {}
    bool open(const QString&, const PortSetup&) override {
        fail(PortFailure::Other, m_why);
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    void write(const std::string&) override {}
    bool waitForInput(int) override { return true; }
    QByteArray read(qint64) override { return {}; }
    qint64 bytesAvailable() const override { return 0; }
    qint64 bytesToWrite() const override { return 0; }
    void clearInput() override {}
    void clearOutput() override {}

private:
    QString m_why;
};

// The module's path: LAMPBENCH_TCP_MODULE from the program's own folder, as installed
// (bin/../lib/lampbench/modules/) and in the build tree alike. Never a path from outside the
// program's installation.
QString modulePath() {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(program).path() + QStringLiteral("/" LAMPBENCH_TCP_MODULE);
}

struct LoadedModule {
    TcpModuleEntry entry = nullptr;
    QString why;
};

// Loaded once and kept for the rest of the run: the transports it made run its code.
const LoadedModule& loadedModule() {
    static const LoadedModule loaded = [] {
        LoadedModule module;
        const QByteArray path = QFile::encodeName(modulePath());
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            module.why = QString::fromLocal8Bit(dlerror());
            return module;
        }
        module.entry = reinterpret_cast<TcpModuleEntry>(dlsym(handle, kTcpModuleEntry));
        if (!module.entry) {
            module.why = QString::fromLocal8Bit(dlerror());
        }
        return module;
    }();
    return loaded;
}

} // namespace

std::unique_ptr<Transport> makeTcpTransport() {
    const LoadedModule& module = loadedModule();
    if (!module.entry) {
        return std::make_unique<UnavailableTransport>(module.why);
    }
    return std::unique_ptr<Transport>(module.entry());
}
