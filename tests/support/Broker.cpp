// SPDX-License-Identifier: MIT
#include "tests/support/Broker.h"

#include "tests/support/CliRun.h"
#include "tests/support/LoopbackServer.h"

#include <QFile>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

// Runs a system program to its end: the empty text when it succeeded, else what it said.
QString run(const QString& name, const QStringList& arguments) {
    const CliRun done = runProgram(systemProgram(name), arguments);
    return done.status == 0 ? QString()
                            : QStringLiteral("%1 failed: %2").arg(name, done.err + done.out);
}

} // namespace

bool Broker::isInstalled() {
    return !systemProgram(QStringLiteral("mosquitto")).isEmpty();
}

Broker::Broker(const Options& options) {
    if (!isInstalled()) {
        m_error = QStringLiteral("mosquitto is not installed (apt install mosquitto)");
        return;
    }
    m_port = unusedLoopbackPort();
    m_config = m_dir.filePath(QStringLiteral("mosquitto.conf"));
    m_error = writeConfig(options);
    if (!m_error.isEmpty()) {
        return;
    }
    start();
}

Broker::~Broker() {
    stop();
}

bool Broker::start() {
    m_error = startListening(m_broker, systemProgram(QStringLiteral("mosquitto")), {"-c", m_config},
                             m_port, QStringLiteral("mosquitto"));
    return m_error.isEmpty();
}

void Broker::stop() {
    stopProcess(m_broker);
}

void Broker::kill() {
    if (m_broker.state() != QProcess::NotRunning) {
        m_broker.kill();
        m_broker.waitForFinished(10000);
    }
}

void Broker::pause() {
    if (m_broker.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_broker.processId()), SIGSTOP);
    }
}

void Broker::resume() {
    if (m_broker.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_broker.processId()), SIGCONT);
    }
}

void Broker::setOptions(const Options& options) {
    m_error = writeConfig(options);
}

QString Broker::writeConfig(const Options& options) {
    // Started as root, mosquitto would turn into the user mosquitto, who cannot read the
    // test's folder: it stays whoever started it.
    const passwd* self = getpwuid(geteuid());
    QString config = QStringLiteral("listener %1 127.0.0.1\n"
                                    "persistence false\n"
                                    "log_dest stderr\n"
                                    "user %2\n")
                         .arg(m_port)
                         .arg(QString::fromLocal8Bit(self ? self->pw_name : "root"));
    if (!options.user.isEmpty()) {
        const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
        const QString why = run(QStringLiteral("mosquitto_passwd"),
                                {"-c", "-b", passwords, options.user, options.password});
        if (!why.isEmpty()) {
            return why;
        }
        config += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwords);
    } else {
        config += QStringLiteral("allow_anonymous true\n");
    }
    if (!options.caFile.isEmpty()) {
        config += QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n"
                                 "require_certificate true\n")
                      .arg(options.caFile, options.certFile, options.keyFile);
    }
    QFile file(m_config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return QStringLiteral("cannot write %1").arg(m_config);
    }
    file.write(config.toUtf8());
    return QString();
}

QString makeCertificates(const QString& folder) {
    const auto at = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    const QString ext = at("broker.ext");
    QFile names(ext);
    if (!names.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot write %1").arg(ext);
    }
    names.write("subjectAltName=IP:127.0.0.1\n");
    names.close();
    const QString openssl = QStringLiteral("openssl");
    QString why = run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                "-subj", "/CN=Lampbench test authority", "-keyout", at("ca.key"),
                                "-out", at("ca.pem")});
    for (const char* who : {"broker", "client"}) {
        const QString name = QLatin1String(who);
        if (!why.isEmpty()) {
            return why;
        }
        why = run(openssl,
                  {"req", "-newkey", "rsa:2048", "-nodes", "-subj",
                   QStringLiteral("/CN=%1").arg(
                       name == QLatin1String("broker") ? QStringLiteral("127.0.0.1") : name),
                   "-keyout", folder + "/" + name + ".key", "-out", folder + "/" + name + ".csr"});
        if (!why.isEmpty()) {
            return why;
        }
        QStringList sign{"x509",
                         "-req",
                         "-in",
                         folder + "/" + name + ".csr",
                         "-CA",
                         at("ca.pem"),
                         "-CAkey",
                         at("ca.key"),
                         "-CAcreateserial",
                         "-days",
                         "2",
                         "-out",
                         folder + "/" + name + ".pem"};
        if (name == QLatin1String("broker")) {
            sign << "-extfile" << ext;
        }
        why = run(openssl, sign);
    }
    return why;
}
