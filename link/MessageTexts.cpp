#include "link/MessageTexts.h"

std::string portFailureText(PortFailure failure, const std::string& device,
                            const std::string& detail) {
    switch (failure) {
    case PortFailure::NoDevice:
        return "无法打开串口 " + device + "：设备不存在！";
    case PortFailure::Busy:
        return "无法打开串口 " + device + "：已被其他程序占用！";
    case PortFailure::NoPermission:
        return "无法打开串口 " + device + "：没有访问权限！请把当前用户加入 " +
               (detail.empty() ? std::string("dialout") : detail) + " 组后重新登录。";
    case PortFailure::Lost:
        return "串口 " + device + " 通信中断：设备已断开！";
    case PortFailure::None:
    case PortFailure::Other:
        break;
    }
    return detail.empty() ? "无法打开串口 " + device + "！"
                          : "无法打开串口 " + device + "：" + detail;
}
