// SPDX-License-Identifier: MIT
#include "bridge/sparkplug/Payload.h"

#include "bridge/sparkplug/payload.pb-c.h"

#include <memory>
#include <vector>

namespace sparkplug {

namespace {

using ProtoMetric = Lampbench__Sparkplug__Payload__Metric;
using ProtoPayload = Lampbench__Sparkplug__Payload;

// Translates between Payload and the bytes of a protobuf-c message. Encoding fills C structs that
// borrow their strings from local vectors, lets setValue choose the value field by datatype, then
// measures and packs the whole. Decoding unpacks, copies the fields into Qt types with valueOf's
// help, and frees the message on return. setValue and valueOf share the datatype predicates, so
// changing one of those moves a type in both directions.
bool isSigned32(quint32 type) {
    return type == datatype::kInt8 || type == datatype::kInt16 || type == datatype::kInt32;
}

// Includes the signed types, so a caller that must keep the sign has to ask isSigned32 first, as
// setValue and valueOf both do.
bool isInIntValue(quint32 type) {
    return isSigned32(type) || type == datatype::kUInt8 || type == datatype::kUInt16;
}

bool isInLongValue(quint32 type) {
    return type == datatype::kInt64 || type == datatype::kUInt32 || type == datatype::kUInt64 ||
           type == datatype::kDateTime;
}

bool isText(quint32 type) {
    return type == datatype::kString || type == datatype::kText;
}

// Fills the one value field that the metric's datatype calls for. `text` is storage the caller
// owns: a string value stays there while `out` merely points to it, so it must outlive the
// packing.
void setValue(ProtoMetric& out, const Metric& metric, std::string& text) {
    const quint32 type = metric.datatype;
    // Leaving here keeps value_case as the init call set it, with no field chosen, so the metric
    // goes out without a value. A datatype outside the branches below ends the same way.
    if (metric.isNull || !metric.value.isValid()) {
        return;
    }
    if (isSigned32(type)) {
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_INT_VALUE;
        // Narrowed to 32 bits with its sign, then reinterpreted: -5 becomes 0xFFFFFFFB, 4294967291
        // in the unsigned field.
        out.int_value = static_cast<uint32_t>(static_cast<int32_t>(metric.value.toLongLong()));
    } else if (isInIntValue(type)) {
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_INT_VALUE;
        out.int_value = static_cast<uint32_t>(metric.value.toULongLong());
    } else if (isInLongValue(type)) {
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_LONG_VALUE;
        // Int64 is read as signed first, so that -1 becomes sixty-four set bits; the unsigned
        // types use their full range directly.
        out.long_value = type == datatype::kInt64 ? static_cast<uint64_t>(metric.value.toLongLong())
                                                  : metric.value.toULongLong();
    } else if (type == datatype::kFloat) {
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_FLOAT_VALUE;
        out.float_value = metric.value.toFloat();
    } else if (type == datatype::kDouble) {
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_DOUBLE_VALUE;
        out.double_value = metric.value.toDouble();
    } else if (type == datatype::kBoolean) {
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_BOOLEAN_VALUE;
        out.boolean_value = metric.value.toBool();
    } else if (isText(type)) {
        // The copy has to come before data() is taken, since assigning to `text` may move its
        // buffer.
        text = metric.value.toString().toStdString();
        out.value_case = LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_STRING_VALUE;
        out.string_value = text.data();
    }
}

// Reads the value by datatype first and by the field that came second. Integers are taken from
// either integer field; other types need their own kind of field, and a mismatch falls through to
// the invalid QVariant at the end.
QVariant valueOf(const ProtoMetric& in) {
    const quint32 type = in.datatype;
    const bool isInt = in.value_case == LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_INT_VALUE;
    const bool isLong = in.value_case == LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_LONG_VALUE;
    if (isSigned32(type) || type == datatype::kInt64) {
        if (isInt) {
            // The cast restores the sign before widening: 0xFFFFFFFB gives -5, where widening the
            // unsigned field directly would give 4294967291.
            return qlonglong(static_cast<int32_t>(in.int_value));
        }
        if (isLong) {
            return qlonglong(static_cast<int64_t>(in.long_value));
        }
    } else if (isInIntValue(type) || isInLongValue(type)) {
        if (isInt) {
            // No sign cast here: 0xFFFFFFFB in a UInt32 metric stays 4294967291.
            return qulonglong(in.int_value);
        }
        if (isLong) {
            return qulonglong(in.long_value);
        }
    } else if (type == datatype::kFloat || type == datatype::kDouble) {
        if (in.value_case == LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_FLOAT_VALUE) {
            // Widened to double so that Float and Double metrics hold one QVariant type, which
            // sameValue relies on for its NaN and signed-zero test.
            return double(in.float_value);
        }
        if (in.value_case == LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_DOUBLE_VALUE) {
            return in.double_value;
        }
    } else if (type == datatype::kBoolean) {
        if (in.value_case == LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_BOOLEAN_VALUE) {
            return bool(in.boolean_value);
        }
    } else if (isText(type)) {
        if (in.value_case == LAMPBENCH__SPARKPLUG__PAYLOAD__METRIC__VALUE_STRING_VALUE) {
            return QString::fromUtf8(in.string_value);
        }
    }
    return QVariant();
}

} // namespace

// The table is indexed by the datatype number, so its order must follow the constants in namespace
// datatype: 2 gives "Int16", 14 "Text". 15 lies past the end and gives "15".
QString datatypeName(quint32 type) {
    static const char* const kNames[] = {"Unknown", "Int8",    "Int16",  "Int32",    "Int64",
                                         "UInt8",   "UInt16",  "UInt32", "UInt64",   "Float",
                                         "Double",  "Boolean", "String", "DateTime", "Text"};
    return type < std::size(kNames) ? QString::fromLatin1(kNames[type]) : QString::number(type);
}

QByteArray encodePayload(const Payload& payload) {
    const auto count = static_cast<size_t>(payload.metrics.size());
    // All four vectors get their full size before the loop and are not resized after it starts.
    // The message holds raw pointers into them, and growth would move the structs and the strings,
    // leaving those pointers dangling.
    std::vector<ProtoMetric> metrics(count);
    std::vector<ProtoMetric*> pointers(count);
    std::vector<std::string> names(count);
    std::vector<std::string> texts(count);
    for (size_t i = 0; i < count; ++i) {
        const Metric& metric = payload.metrics[qsizetype(i)];
        ProtoMetric& out = metrics[i];
        // Init must come before the fields are set, because it overwrites the whole struct with
        // defaults.
        lampbench__sparkplug__payload__metric__init(&out);
        // An empty name leaves the pointer as init set it, so the field is omitted instead of
        // being sent as an empty string.
        if (!metric.name.isEmpty()) {
            names[i] = metric.name.toStdString();
            out.name = names[i].data();
        }
        // The has_ flag decides whether the field is sent; the 0 is just filler. An alias that is
        // really 0 has the flag set and so differs from no alias.
        out.has_alias = metric.alias.has_value();
        out.alias = metric.alias.value_or(0);
        out.has_timestamp = metric.timestamp.has_value();
        out.timestamp = metric.timestamp.value_or(0);
        out.has_datatype = true;
        out.datatype = metric.datatype;
        if (metric.isNull) {
            out.has_is_null = true;
            out.is_null = true;
        }
        setValue(out, metric, texts[i]);
        pointers[i] = &out;
    }
    ProtoPayload message;
    lampbench__sparkplug__payload__init(&message);
    message.has_timestamp = payload.timestamp.has_value();
    message.timestamp = payload.timestamp.value_or(0);
    message.has_seq = payload.seq.has_value();
    message.seq = payload.seq.value_or(0);
    message.n_metrics = count;
    message.metrics = pointers.data();
    // The size is taken once the message is complete, since pack writes that many bytes without
    // being told the buffer's length. A field changed between the two calls could overrun the
    // buffer.
    QByteArray bytes(qsizetype(lampbench__sparkplug__payload__get_packed_size(&message)),
                     Qt::Uninitialized);
    lampbench__sparkplug__payload__pack(&message, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

std::optional<Payload> decodePayload(const QByteArray& bytes) {
    // The message is owned by the pointer, so each way out of the function frees it. The strings
    // are converted to QString before that, and the returned Payload keeps nothing of the
    // message's memory.
    const std::unique_ptr<ProtoPayload, void (*)(ProtoPayload*)> message(
        lampbench__sparkplug__payload__unpack(nullptr, size_t(bytes.size()),
                                              reinterpret_cast<const uint8_t*>(bytes.constData())),
        [](ProtoPayload* m) {
            if (m) {
                lampbench__sparkplug__payload__free_unpacked(m, nullptr);
            }
        });
    if (!message) {
        return std::nullopt;
    }
    Payload payload;
    if (message->has_timestamp) {
        payload.timestamp = message->timestamp;
    }
    if (message->has_seq) {
        payload.seq = message->seq;
    }
    for (size_t i = 0; i < message->n_metrics; ++i) {
        const ProtoMetric& in = *message->metrics[i];
        Metric metric;
        if (in.name) {
            metric.name = QString::fromUtf8(in.name);
        }
        if (in.has_alias) {
            metric.alias = in.alias;
        }
        if (in.has_timestamp) {
            metric.timestamp = in.timestamp;
        }
        // 0 stands for a datatype that was not sent; valueOf has no branch for it, so such a
        // metric keeps an invalid value.
        metric.datatype = in.has_datatype ? in.datatype : 0;
        metric.isNull = in.has_is_null && in.is_null;
        // The null flag wins: a value sent along with it is ignored.
        if (!metric.isNull) {
            metric.value = valueOf(in);
        }
        payload.metrics << metric;
    }
    return payload;
}

} // namespace sparkplug
