// SPDX-License-Identifier: MIT
#include "cli/Commands.h"

#include "cli/CliDevices.h"
#include "cli/ResultLine.h"
#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace {

void printLine(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The failure of a command that returned nothing: the link's own message, or ours when the
// link had none to give.
int failed(LinkMessages& messages, const QString& ours) {
    const QStringList texts = messages.take();
    if (texts.isEmpty()) {
        reportFailure(ours);
    }
    for (const QString& text : texts) {
        reportFailure(text);
    }
    return 1;
}

int runRead(const CliRequest& request, MSComm& port, LinkMessages& messages) {
    const QString& name = request.names.first();
    const ByteDevice device = *byteDevice(name);
    const std::string data = readBytes(port, device.address, request.count);
    if (data.empty()) {
        return failed(messages, QStringLiteral("the controller's answer held no valid data"));
    }
    for (int i = 0; i < request.count; ++i) {
        const int value =
            QString::fromStdString(data.substr(2 * std::size_t(i), 2)).toInt(nullptr, 16);
        printLine(
            byteLine(byteLabel(name, i), byteAddress(device.address, i), value, request.json));
    }
    return 0;
}

// "6" is the controller's ACK; anything else was refused or not answered.
int done(const std::string& ack, const CliRequest& request, const QString& command,
         const QString& label, const std::string& address, LinkMessages& messages) {
    if (ack != "6") {
        return failed(messages, QStringLiteral("the controller did not carry it out"));
    }
    printLine(doneLine(command, label, QString::fromStdString(address), request.json));
    return 0;
}

} // namespace

LinkMessages::LinkMessages() {
    setMessageHandler([this](const std::string&, const std::string& text) {
        m_texts << QString::fromStdString(text);
    });
}

LinkMessages::~LinkMessages() {
    setMessageHandler(MessageHandler());
}

QStringList LinkMessages::take() {
    QStringList texts;
    texts.swap(m_texts);
    return texts;
}

void reportFailure(const QString& text) {
    std::fprintf(stderr, "lampbench-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

int runCommand(const CliRequest& request, MSComm& port) {
    LinkMessages messages;
    const QString& name = request.names.first();
    switch (request.command) {
    case CliRequest::Command::Read:
        return runRead(request, port, messages);
    case CliRequest::Command::Write: {
        const ByteDevice device = *byteDevice(name);
        const std::string ack =
            Byte_Write(port, device.address, static_cast<std::int16_t>(request.value));
        return done(ack, request, QStringLiteral("write"), device.label, device.address, messages);
    }
    case CliRequest::Command::On:
    case CliRequest::Command::Off: {
        const std::string address = *bitDevice(name);
        const bool on = request.command == CliRequest::Command::On;
        const std::string ack = on ? Bit_Set(port, address) : Bit_Rst(port, address);
        return done(ack, request, on ? QStringLiteral("on") : QStringLiteral("off"), name.toUpper(),
                    address, messages);
    }
    case CliRequest::Command::Watch:
        break;
    }
    return 2;
}
