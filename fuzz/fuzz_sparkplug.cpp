// SPDX-License-Identifier: MIT
// Any bytes as the payload of an NCMD or DCMD: no payload, or one whose metrics encode and
// decode again to themselves once the bridge has written them (the value in the field its
// datatype takes); a DCMD's value for a writable is a write /set takes, or refused.

#include "bridge/SetRequest.h"
#include "bridge/sparkplug/Payload.h"
#include "bridge/sparkplug/PointMetrics.h"
#include "points/PointNames.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool same(const sparkplug::Payload& a, const sparkplug::Payload& b) {
    if (a.timestamp != b.timestamp || a.seq != b.seq || a.metrics.size() != b.metrics.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.metrics.size(); ++i) {
        const sparkplug::Metric& x = a.metrics[i];
        const sparkplug::Metric& y = b.metrics[i];
        if (x.name != y.name || x.alias != y.alias || x.timestamp != y.timestamp ||
            x.datatype != y.datatype || x.isNull != y.isNull ||
            !sparkplug::sameValue(x.value, y.value)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bridge takes commands of at most 256 bytes.
    if (size > 256) {
        return 0;
    }
    const auto decoded = sparkplug::decodePayload(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!decoded) {
        return 0;
    }
    const auto once = sparkplug::decodePayload(sparkplug::encodePayload(*decoded));
    check(once.has_value());
    const auto twice = sparkplug::decodePayload(sparkplug::encodePayload(*once));
    check(twice.has_value() && same(*once, *twice));
    static const QList<Point> writables = [] {
        QList<Point> points;
        QString why;
        for (const char* name : {"Y0", "D100", "D102:uint16", "D104:float", "C200", "D106:hex"}) {
            points << *parsePoint(QString::fromLatin1(name), &why);
        }
        return points;
    }();
    for (const sparkplug::Metric& metric : decoded->metrics) {
        for (const Point& target : writables) {
            QString why;
            const auto value = sparkplug::commandedValue(target, metric, &why);
            check(value.has_value() || !why.isEmpty());
            if (value) {
                why.clear();
                const auto write = writeRequest(target, *value, &why);
                check(write.has_value() || !why.isEmpty());
            }
        }
    }
    return 0;
}
