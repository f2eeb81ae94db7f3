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
    case PortFailure::ConnectionRefused:
        return "无法连接 " + device + "：连接被拒绝！";
    case PortFailure::HostNotFound:
        return "无法连接 " + device + "：找不到主机！";
    case PortFailure::ConnectTimeout:
        return "无法连接 " + device + "：连接无应答！";
    case PortFailure::ConnectionClosed:
        return "与 " + device + " 的连接在通信中断开！";
    case PortFailure::None:
    case PortFailure::Other:
        break;
    }
    const std::string what = device.rfind("tcp:", 0) == 0 ? "无法连接 " : "无法打开串口 ";
    return detail.empty() ? what + device + "！" : what + device + "：" + detail;
}
