#pragma once

#include "platform/PortFailure.h"

#include <string>

// Every text the link shows the operator, in one place.
inline constexpr const char* kMsgTitle = "系统提示!";
inline constexpr const char* kMsgReadTimeout = "读取超时！";
inline constexpr const char* kMsgWriteTimeout = "写入超时！";
inline constexpr const char* kMsgSetTimeout = "置位超时！";
inline constexpr const char* kMsgResetTimeout = "复位超时！";
// A read answer whose checksum or length is wrong.
inline constexpr const char* kMsgReadChecksum = "读取数据校验错误！";
// A write or force that the controller answered with NAK.
inline constexpr const char* kMsgRefused = "PLC 拒绝了该命令！";

// The message for a port that could not be used, naming the device and the cause.
// `detail` (MSComm::failureDetail) is, for NoPermission, the group that owns the device
// (dialout when it is not known), and for a cause without a text of ours the system's own
// description.
std::string portFailureText(PortFailure failure, const std::string& device,
                            const std::string& detail = {});
