#pragma once

#include "PortFailure.h"

#include <string>

// Every text the link shows the operator, in one place.
inline constexpr const char* MSG_TITLE = "系统提示!";
inline constexpr const char* MSG_READ_TIMEOUT = "读取超时！";
inline constexpr const char* MSG_WRITE_TIMEOUT = "写入超时！";
inline constexpr const char* MSG_SET_TIMEOUT = "置位超时！";
inline constexpr const char* MSG_RESET_TIMEOUT = "复位超时！";

// The message for a port that could not be used, naming the device and the cause.
std::string Port_Failure_Text(PortFailure failure, const std::string& device);
