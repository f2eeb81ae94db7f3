#pragma once

#include "platform/PortFailure.h"

#include <string>

// Every text the link shows the operator, in one place.
inline constexpr const char* kMsgTitle = "系统提示!";
inline constexpr const char* kMsgReadTimeout = "读取超时！";
inline constexpr const char* kMsgWriteTimeout = "写入超时！";
inline constexpr const char* kMsgSetTimeout = "置位超时！";
inline constexpr const char* kMsgResetTimeout = "复位超时！";

// The message for a port that could not be used, naming the device and the cause.
std::string portFailureText(PortFailure failure, const std::string& device);
