// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's mosquitto on a loopback port, with a configuration of its own: anonymous, or with
// a password file, or over TLS with certificates the test made. Ready once it listens;
// stopped by its PID.
class Broker {
public:
    struct Options {
        QString user; // with a password: anonymous clients are refused
        QString password;
        QString caFile;   // TLS: the authority that signed the broker's certificate and the
        QString certFile; // clients' ones; a client must show one
        QString keyFile;
    };
    explicit Broker(const Options& options = {});
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    bool isListening() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    // Stops it (SIGTERM) and waits until it has gone; start() again serves the same port.
    void stop();
    // Ends it with SIGKILL, as a broker that dies, and waits until it has gone.
    void kill();
    bool start();
    // Stops it where it stands (SIGSTOP), as a broker that hangs: connections are still taken
    // by the system, and nothing answers them; resume() lets it go on (SIGCONT).
    void pause();
    void resume();
    // Serves with these options from the next start() on, on the same port.
    void setOptions(const Options& options);

    static bool isInstalled();

private:
    QTemporaryDir m_dir;
    QProcess m_broker;
    quint16 m_port = 0;
    QString m_config;
    QString m_error;

    QString writeConfig(const Options& options);
};

// A certificate authority, and a broker's and a client's certificates signed by it, made
// with openssl in `folder`: ca.pem, broker.pem and broker.key, client.pem and client.key.
// The broker's names the address it listens on, 127.0.0.1, and no host name: on a stock
// Debian "localhost" is ::1 first. Returns why not, or the empty text.
QString makeCertificates(const QString& folder);
