// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One retained discovery message for Home Assistant.
struct DiscoveryMessage {
    QString topic;
    QByteArray payload;
};

// The discovery messages of `line` under `broker`'s discovery prefix, one for each device
// it reads or writes: a binary sensor for a bit that is not written (X, and Y, M, S read
// alone), a switch for a written bit, a sensor for a word that is not written, a number for a
// written one. Each names the line's device as its own, the device's topic as its state (when
// it is read), its /set topic as its command, and the line's and the bridge's status as its
// availability. Their ids stay the same from one start to the next: they are made of the
// prefix, the line's name and the device's.
QList<DiscoveryMessage> discoveryMessages(const BrokerConfig& broker, const LineConfig& line);
