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
