// SPDX-License-Identifier: MIT
#include "link/MemorySpans.h"
#include "link/WordDevices.h"

#include <QTest>

// The device map of the word devices, the values their bytes hold, and the frames that read
// a set of them.
class tst_WordDevices : public QObject {
    Q_OBJECT
private slots:
    void map_data();
    void map();
    void runs_data();
    void runs();
    void values_data();
    void values();
    void plan_data();
    void plan();
};

void tst_WordDevices::map_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("bytes");
    QTest::newRow("D0") << QByteArray("D0") << true << false << 0x1000 << 2;
    QTest::newRow("D100") << QByteArray("D100") << true << false << 0x10C8 << 2;
    QTest::newRow("D511") << QByteArray("d511") << true << false << 0x13FE << 2;
    QTest::newRow("D512, extended") << QByteArray("D512") << true << true << 0x4400 << 2;
    QTest::newRow("D7999") << QByteArray("D7999") << true << true << 0x7E7E << 2;
    // Not at 1000 + 2 * 8000: the special registers have a place of their own.
    QTest::newRow("D8000") << QByteArray("D8000") << true << false << 0x0E00 << 2;
    QTest::newRow("D8255") << QByteArray("D8255") << true << false << 0x0FFE << 2;
    QTest::newRow("D8256, extended") << QByteArray("D8256") << true << true << 0x8200 << 2;
    QTest::newRow("D8511") << QByteArray("D8511") << true << true << 0x83FE << 2;
    QTest::newRow("T0") << QByteArray("T0") << true << false << 0x0800 << 2;
    QTest::newRow("TN255") << QByteArray("TN255") << true << false << 0x09FE << 2;
    QTest::newRow("C199") << QByteArray("C199") << true << false << 0x0B8E << 2;
    // C200-C255 are 32-bit at 0C00, not 16-bit at 0A00.
    QTest::newRow("C200, 32-bit") << QByteArray("C200") << true << false << 0x0C00 << 4;
    QTest::newRow("CN255") << QByteArray("cn255") << true << false << 0x0CDC << 4;
    for (const char* name : {"D8512", "D8600", "T256", "C256", "X0", "Y0", "M8", "D", "D-1", "D1x",
                             "", "D99999999999"}) {
        QTest::newRow(*name ? name : "(empty)") << QByteArray(name) << false << false << 0 << 0;
    }
}

void tst_WordDevices::map() {
    QFETCH(QByteArray, name);
    QFETCH(bool, found);
    const auto device = findWordDevice(name.toStdString());
    QCOMPARE(device.has_value(), found);
    if (device) {
        QTEST(device->extended, "extended");
        QTEST(int(device->address), "address");
        QTEST(device->bytes, "bytes");
    }
}

void tst_WordDevices::runs_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("device"); // empty: past the row
    QTest::newRow("D0 + 511") << QByteArray("D0") << 511 << QByteArray("D511");
    // The run stops where the command changes.
    QTest::newRow("D0 + 512") << QByteArray("D0") << 512 << QByteArray();
    QTest::newRow("C198 + 1") << QByteArray("C198") << 1 << QByteArray("C199");
    QTest::newRow("C199 + 1, where the size changes") << QByteArray("C199") << 1 << QByteArray();
    QTest::newRow("C200 + 55") << QByteArray("C200") << 55 << QByteArray("C255");
}

void tst_WordDevices::runs() {
    QFETCH(QByteArray, first);
    QFETCH(int, offset);
    QFETCH(QByteArray, device);
    const auto next = wordDeviceAfter(*findWordDevice(first.toStdString()), std::uint32_t(offset));
    QCOMPARE(next ? QByteArray::fromStdString(next->name()) : QByteArray(), device);
}

Q_DECLARE_METATYPE(ValueType)

void tst_WordDevices::values_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ValueType>("type");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QByteArray>("data"); // empty: refused
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("1234, low byte first")
        << QByteArray("1234") << ValueType::Int16 << 2 << QByteArray("D204") << QByteArray("1234");
    QTest::newRow("-5") << QByteArray("-5") << ValueType::Int16 << 2 << QByteArray("FBFF")
                        << QByteArray("-5");
    QTest::newRow("int16 top") << QByteArray("32767") << ValueType::Int16 << 2 << QByteArray("FF7F")
                               << QByteArray("32767");
    QTest::newRow("70000 is no int16")
        << QByteArray("70000") << ValueType::Int16 << 2 << QByteArray() << QByteArray();
    QTest::newRow("hex bits in an int16") << QByteArray("0x8000") << ValueType::Int16 << 2
                                          << QByteArray("0080") << QByteArray("-32768");
    QTest::newRow("uint16") << QByteArray("65535") << ValueType::UInt16 << 2 << QByteArray("FFFF")
                            << QByteArray("65535");
    QTest::newRow("-1 is no uint16")
        << QByteArray("-1") << ValueType::UInt16 << 2 << QByteArray() << QByteArray();
    // A 32-bit value is two words, low word first.
    QTest::newRow("int32 100000") << QByteArray("100000") << ValueType::Int32 << 4
                                  << QByteArray("A0860100") << QByteArray("100000");
    QTest::newRow("uint32 top") << QByteArray("4294967295") << ValueType::UInt32 << 4
                                << QByteArray("FFFFFFFF") << QByteArray("4294967295");
    QTest::newRow("float 1.5") << QByteArray("1.5") << ValueType::Float << 4
                               << QByteArray("0000C03F") << QByteArray("1.5");
    QTest::newRow("float -0.25") << QByteArray("-0.25") << ValueType::Float << 4
                                 << QByteArray("000080BE") << QByteArray("-0.25");
    QTest::newRow("a float that is not a number")
        << QByteArray("abc") << ValueType::Float << 4 << QByteArray() << QByteArray();
    QTest::newRow("nan is no value")
        << QByteArray("nan") << ValueType::Float << 4 << QByteArray() << QByteArray();
    QTest::newRow("hex") << QByteArray("0x04D2") << ValueType::Hex << 2 << QByteArray("D204")
                         << QByteArray("04D2");
    QTest::newRow("not a number") << QByteArray("12a") << ValueType::Int16 << 2 << QByteArray()
                                  << QByteArray();
    QTest::newRow("a plus is not taken")
        << QByteArray("+5") << ValueType::Int16 << 2 << QByteArray() << QByteArray();
}

void tst_WordDevices::values() {
    QFETCH(QByteArray, text);
    QFETCH(ValueType, type);
    QFETCH(int, bytes);
    QFETCH(QByteArray, data);
    const auto encoded = encodeValue(text.toStdString(), type, bytes);
    QCOMPARE(encoded ? QByteArray::fromStdString(*encoded) : QByteArray(), data);
    if (encoded) {
        QTEST(QByteArray::fromStdString(formatValue(*encoded, type)), "shown");
    }
}

Q_DECLARE_METATYPE(Span)
Q_DECLARE_METATYPE(std::vector<Span>)

void tst_WordDevices::plan_data() {
    QTest::addColumn<std::vector<Span>>("spans");
    QTest::addColumn<std::vector<Span>>("frames");
    QTest::newRow("one device") << std::vector<Span>{{false, 0x10C8, 2}}
                                << std::vector<Span>{{false, 0x10C8, 2}};
    QTest::newRow("adjacent devices share a frame")
        << std::vector<Span>{{false, 0x10CA, 2}, {false, 0x10C8, 2}, {false, 0x10CC, 2}}
        << std::vector<Span>{{false, 0x10C8, 6}};
    QTest::newRow("a near one too") << std::vector<Span>{{false, 0x1000, 2}, {false, 0x1008, 2}}
                                    << std::vector<Span>{{false, 0x1000, 10}};
    // The rule at its edge: six bytes between share a frame, seven do not.
    QTest::newRow("a gap of 7, a frame each")
        << std::vector<Span>{{false, 0x1000, 2}, {false, 0x1009, 2}}
        << std::vector<Span>{{false, 0x1000, 2}, {false, 0x1009, 2}};
    QTest::newRow("far apart, a frame each")
        << std::vector<Span>{{false, 0x1000, 2}, {false, 0x1100, 2}}
        << std::vector<Span>{{false, 0x1000, 2}, {false, 0x1100, 2}};
    QTest::newRow("the same device twice")
        << std::vector<Span>{{false, 0x00A0, 1}, {false, 0x00A0, 1}}
        << std::vector<Span>{{false, 0x00A0, 1}};
    QTest::newRow("base and extended never share")
        << std::vector<Span>{{false, 0x4400, 2}, {true, 0x4400, 2}}
        << std::vector<Span>{{false, 0x4400, 2}, {true, 0x4400, 2}};
    QTest::newRow("no frame beyond 64 bytes")
        << std::vector<Span>{{false, 0x1000, 80}}
        << std::vector<Span>{{false, 0x1000, 64}, {false, 0x1040, 16}};
    // At the end of the memory a read of two bytes more is refused, and sinks the round.
    QTest::newRow("a 32-bit value across a frame's edge: only its rest")
        << std::vector<Span>{{false, 0x1000, 64}, {false, 0x103E, 4}}
        << std::vector<Span>{{false, 0x1000, 64}, {false, 0x1040, 2}};
    QTest::newRow("the same at the end of the registers")
        << std::vector<Span>{{false, 0x13BC, 64}, {false, 0x13FA, 4}, {false, 0x13FE, 2}}
        << std::vector<Span>{{false, 0x13BC, 64}, {false, 0x13FC, 4}};
    QTest::newRow("a run of 40 words") << [] {
        std::vector<Span> words;
        for (std::uint32_t i = 0; i < 40; ++i) {
            words.push_back({false, 0x1000 + 2 * i, 2});
        }
        return words;
    }() << std::vector<Span>{{false, 0x1000, 64}, {false, 0x1040, 16}};
    // At the 64-byte edge: a span that would make the frame 65 bytes goes in the next one.
    QTest::newRow("touching at the edge, one frame")
        << std::vector<Span>{{false, 0x1000, 62}, {false, 0x103E, 2}}
        << std::vector<Span>{{false, 0x1000, 64}};
    QTest::newRow("touching one byte past the edge")
        << std::vector<Span>{{false, 0x1000, 63}, {false, 0x103F, 2}}
        << std::vector<Span>{{false, 0x1000, 63}, {false, 0x103F, 2}};
    QTest::newRow("a byte after a full frame")
        << std::vector<Span>{{false, 0x1040, 1}, {false, 0x1000, 64}}
        << std::vector<Span>{{false, 0x1000, 64}, {false, 0x1040, 1}};
    QTest::newRow("near, past the edge")
        << std::vector<Span>{{false, 0x1000, 60}, {false, 0x1040, 2}}
        << std::vector<Span>{{false, 0x1000, 60}, {false, 0x1040, 2}};
    QTest::newRow("nothing") << std::vector<Span>{} << std::vector<Span>{};
}

void tst_WordDevices::plan() {
    QFETCH(std::vector<Span>, spans);
    QFETCH(std::vector<Span>, frames);
    QVERIFY(planReads(spans) == frames);
}

QTEST_GUILESS_MAIN(tst_WordDevices)
#include "tst_word_devices.moc"
