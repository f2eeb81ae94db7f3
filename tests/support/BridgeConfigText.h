// SPDX-License-Identifier: MIT
#pragma once

#include "simulator/VirtualController.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <string>

// Pieces of a bridge's configuration and checks of its messages, for the suites that run it.

// A [broker] section for a broker on loopback `port`, topics under "plant", every value
// again each second; `more` adds keys.
QString brokerSection(quint16 port, const QString& more = QString());
// A [line.NAME] section polling every 200 ms; `more` adds keys.
QString lineSection(const QString& name, const QString& port, const QString& more = QString());

// Matches a point's message whose value is `value` (a null QVariant: the value null).
std::function<bool(const QByteArray&)> valueIs(const QVariant& value);
std::function<bool(const QByteArray&)> startsWith(const QByteArray& text);
// Matches an answer on /error whose error contains `text`.
std::function<bool(const QByteArray&)> errorHas(const QString& text);

// Links `plc`'s pty at a fixed name in `dir`, so that it keeps its name across a hang-up.
std::string placeAt(QTemporaryDir& dir, simulator::VirtualController& plc);
