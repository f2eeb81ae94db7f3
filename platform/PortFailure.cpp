#include "platform/PortFailure.h"

PortFailure classifyOpenError(QSerialPort::SerialPortError error, bool mayReadWrite) {
    switch (error) {
    case QSerialPort::NoError:
        return PortFailure::None;
    case QSerialPort::DeviceNotFoundError:
        return PortFailure::NoDevice;
    case QSerialPort::PermissionError:
        return mayReadWrite ? PortFailure::Busy : PortFailure::NoPermission;
    case QSerialPort::OpenError:
        return PortFailure::Busy;
    default:
        return PortFailure::Other;
    }
}

const char* failureCause(PortFailure failure) {
    switch (failure) {
    case PortFailure::None:
        return "none";
    case PortFailure::NoDevice:
        return "no such device";
    case PortFailure::Busy:
        return "busy";
    case PortFailure::NoPermission:
        return "no permission";
    case PortFailure::Lost:
        return "lost";
    case PortFailure::Other:
        break;
    }
    return "other";
}
