// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"
#include "platform/PortFailure.h"

#include <QtGlobal>
#include <string>

// Every text the link shows the operator, in one place. Chinese is the program's own
// language; another comes from a translation of the context "Link" (see shownText).
inline constexpr const char* kMsgTitle = QT_TRANSLATE_NOOP("Link", "系统提示!");
inline constexpr const char* kMsgReadTimeout = QT_TRANSLATE_NOOP("Link", "读取超时！");
inline constexpr const char* kMsgWriteTimeout = QT_TRANSLATE_NOOP("Link", "写入超时！");
inline constexpr const char* kMsgSetTimeout = QT_TRANSLATE_NOOP("Link", "置位超时！");
inline constexpr const char* kMsgResetTimeout = QT_TRANSLATE_NOOP("Link", "复位超时！");
// A read answer whose checksum or length is wrong.
inline constexpr const char* kMsgReadChecksum = QT_TRANSLATE_NOOP("Link", "读取数据校验错误！");
// A command that the controller answered with NAK.
inline constexpr const char* kMsgRefused = QT_TRANSLATE_NOOP("Link", "PLC 拒绝了该命令！");
// A write or force answered by something else than ACK or NAK.
inline constexpr const char* kMsgBadAnswer = QT_TRANSLATE_NOOP("Link", "PLC 应答无效！");

// The operation's own time-out text for `command` (as Outcome::command has it).
const char* timeoutTextFor(const std::string& command);

// One of the texts above in the language of the translation installed, if any.
std::string shownText(const char* text);

// The message for an outcome, in the language of the translation installed: the time-out
// text of its command, the checksum error, the refusal (of an extended command whose detail
// names its devices: that only FX3U/FX3G-class controllers have them), the port's failure
// naming its device and cause. The empty text for Ok, NotSent and NoValidData, which have no
// message of the system's own.
std::string outcomeText(const Outcome& outcome);

// The message for an extended command refused by the controller: `devices` ("D1000") exist
// only on FX3U/FX3G-class controllers.
std::string extendedRefusedText(const std::string& devices);

// The message for a port that could not be used, naming the device and the cause, in the
// language of the translation installed.
// `detail` (MSComm::failureDetail) is, for NoPermission, the group that owns the device
// (dialout when it is not known), for Busy the program holding it and its PID
// ("lampbench-bridge 1234") where that could be told, for ConnectionClosed what the server
// said, and for a cause without a text of ours the system's own description.
std::string portFailureText(PortFailure failure, const std::string& device,
                            const std::string& detail = {});
