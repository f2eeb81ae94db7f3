// SPDX-License-Identifier: MIT
#include "bridge/discovery/Discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace {

// A bit's message carries true, false or null; the entity's states are ON, OFF and None
// (unknown).
const QString kBitState = QStringLiteral(
    "{{ 'None' if value_json.value is none else ('ON' if value_json.value else 'OFF') }}");
const QString kWordState = QStringLiteral("{{ value_json.value }}");
// A hex point publishes its digits as a string: the number is what they spell.
const QString kHexState =
    QStringLiteral("{{ 'None' if value_json.value is none else value_json.value | int(base=16) }}");
// A line's status is "online" or "offline: " and why.
const QString kLineAvailable = QStringLiteral("{{ 'online' if value == 'online' else 'offline' }}");
// A JSON number is taken as a number by every word type, a hex point's too.
const QString kWordCommand = QStringLiteral("{\"value\":{{ value }}}");

// Text as an id Home Assistant takes ([a-zA-Z0-9_-]): letters and digits stay, anything else
// is '_' and its code in hex, so that no two texts give one id and '-' is free to separate.
QString idPart(const QString& text) {
    QString id;
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
            id += c;
        } else {
            id += QStringLiteral("_%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    return id;
}

struct Range {
    double least;
    double most;
};

Range rangeOf(const Point& point) {
    switch (point.type) {
    case ValueType::Int16:
        return {-32768, 32767};
    case ValueType::UInt16:
        return {0, 65535};
    case ValueType::Int32:
        return {-2147483648.0, 2147483647.0};
    case ValueType::UInt32:
        return {0, 4294967295.0};
    case ValueType::Float:
        return {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    case ValueType::Hex:
        return {0, point.span.bytes >= 4 ? 4294967295.0 : 65535.0};
    }
    return {0, 0};
}

struct Entity {
    Point point;
    bool read = false;
    bool written = false;
};

QList<Entity> entitiesOf(const LineConfig& line) {
    QList<Entity> entities;
    for (const Point& point : line.points) {
        entities.append({point, true, false});
    }
    for (const Writable& writable : line.writables) {
        const auto known = std::find_if(entities.begin(), entities.end(), [&](const Entity& e) {
            return e.point.name == writable.name;
        });
        if (known != entities.end()) {
            // The write's type is the one a command is made for.
            known->point = writable;
            known->written = true;
        } else {
            entities.append({writable, false, true});
        }
    }
    return entities;
}

} // namespace

QList<DiscoveryMessage> discoveryMessages(const BrokerConfig& broker, const LineConfig& line) {
    const QString lineTopic = broker.prefix + QLatin1Char('/') + line.name;
    const QString lineId =
        QStringLiteral("lampbench-%1-%2").arg(idPart(broker.prefix), idPart(line.name));

    QJsonObject device;
    device.insert(QLatin1String("identifiers"), QJsonArray{lineId});
    device.insert(QLatin1String("name"), line.name);
    device.insert(QLatin1String("model"), QStringLiteral("FX controller line"));
    const QJsonObject origin{{QLatin1String("name"), QStringLiteral("lampbench-bridge")}};
    const QJsonArray availability{
        QJsonObject{{QLatin1String("topic"), broker.prefix + QStringLiteral("/bridge/status")}},
        QJsonObject{{QLatin1String("topic"), lineTopic + QStringLiteral("/status")},
                    {QLatin1String("value_template"), kLineAvailable}},
    };

    QList<DiscoveryMessage> messages;
    for (const Entity& entity : entitiesOf(line)) {
        const Point& point = entity.point;
        const QString id = lineId + QLatin1Char('-') + point.name.toLower();
        QJsonObject config;
        config.insert(QLatin1String("name"), point.name);
        config.insert(QLatin1String("unique_id"), id);
        config.insert(QLatin1String("device"), device);
        config.insert(QLatin1String("origin"), origin);
        config.insert(QLatin1String("availability"), availability);
        config.insert(QLatin1String("availability_mode"), QStringLiteral("all"));
        if (entity.read) {
            config.insert(QLatin1String("state_topic"), lineTopic + QLatin1Char('/') + point.name);
        }
        QString component;
        if (point.isBit()) {
            component = entity.written ? QStringLiteral("switch") : QStringLiteral("binary_sensor");
            config.insert(QLatin1String("value_template"), kBitState);
            // What a switch sends, and the states the template gives.
            config.insert(QLatin1String("payload_on"), QStringLiteral("ON"));
            config.insert(QLatin1String("payload_off"), QStringLiteral("OFF"));
            if (entity.written) {
                config.insert(QLatin1String("state_on"), QStringLiteral("ON"));
                config.insert(QLatin1String("state_off"), QStringLiteral("OFF"));
            }
        } else {
            component = entity.written ? QStringLiteral("number") : QStringLiteral("sensor");
            // A sensor shows a hex point's digits as published; a number needs their value.
            config.insert(QLatin1String("value_template"),
                          entity.written && point.type == ValueType::Hex ? kHexState : kWordState);
            if (entity.written) {
                const Range range = rangeOf(point);
                config.insert(QLatin1String("command_template"), kWordCommand);
                config.insert(QLatin1String("min"), range.least);
                config.insert(QLatin1String("max"), range.most);
                config.insert(QLatin1String("step"), point.type == ValueType::Float ? 0.001 : 1);
                config.insert(QLatin1String("mode"), QStringLiteral("box"));
            }
        }
        if (entity.written) {
            config.insert(QLatin1String("command_topic"),
                          lineTopic + QLatin1Char('/') + point.name + QStringLiteral("/set"));
            // The bridge carries out no retained write.
            config.insert(QLatin1String("retain"), false);
        }
        messages.append({broker.discoveryPrefix + QLatin1Char('/') + component + QLatin1Char('/') +
                             id + QStringLiteral("/config"),
                         QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return messages;
}
