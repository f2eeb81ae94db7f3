// SPDX-License-Identifier: MIT
#include "link/MessageTexts.h"

#include <QCoreApplication>
#include <QString>

std::string shownText(const char* text) {
    return QCoreApplication::translate("Link", text).toStdString();
}

const char* timeoutTextFor(const std::string& command) {
    if (command == "1" || command == "E10") {
        return kMsgWriteTimeout;
    }
    if (command == "7") {
        return kMsgSetTimeout;
    }
    if (command == "8") {
        return kMsgResetTimeout;
    }
    return kMsgReadTimeout;
}

std::string outcomeText(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::TimedOut:
        return shownText(timeoutTextFor(outcome.command));
    case Outcome::Kind::Corrupt:
        return shownText(kMsgReadChecksum);
    case Outcome::Kind::Refused:
        if (outcome.command.rfind("E", 0) == 0 && !outcome.detail.empty()) {
            return extendedRefusedText(outcome.detail);
        }
        return shownText(kMsgRefused);
    case Outcome::Kind::BadAnswer:
        return shownText(kMsgBadAnswer);
    case Outcome::Kind::OpenFailed:
    case Outcome::Kind::Lost:
        return portFailureText(outcome.cause, outcome.device, outcome.detail);
    case Outcome::Kind::Ok:
    case Outcome::Kind::NoValidData:
    case Outcome::Kind::NotSent:
        break;
    }
    return std::string();
}

std::string extendedRefusedText(const std::string& devices) {
    return QCoreApplication::translate(
               "Link", "PLC 拒绝了 %1 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！")
        .arg(QString::fromStdString(devices))
        .toStdString();
}

std::string portFailureText(PortFailure failure, const std::string& device,
                            const std::string& detail) {
    const QString name = QString::fromStdString(device);
    const auto text = [&](const char* pattern) {
        return QCoreApplication::translate("Link", pattern).arg(name);
    };
    QString message;
    switch (failure) {
    case PortFailure::NoDevice:
        message = text(QT_TRANSLATE_NOOP("Link", "无法打开串口 %1：设备不存在！"));
        break;
    case PortFailure::Busy: {
        // The holder, where it could be told: "lampbench-bridge 1234".
        const QString holder = QString::fromStdString(detail);
        const qsizetype gap = holder.lastIndexOf(QLatin1Char(' '));
        bool isPid = false;
        const qint64 pid = gap > 0 ? holder.mid(gap + 1).toLongLong(&isPid) : 0;
        message = isPid ? text(QT_TRANSLATE_NOOP(
                                   "Link", "无法打开串口 %1：已被其他程序占用（%2，PID %3）！"))
                              .arg(holder.left(gap))
                              .arg(pid)
                        : text(QT_TRANSLATE_NOOP("Link", "无法打开串口 %1：已被其他程序占用！"));
        break;
    }
    case PortFailure::NoPermission:
        message =
            text(QT_TRANSLATE_NOOP(
                     "Link", "无法打开串口 %1：没有访问权限！请把当前用户加入 %2 组后重新登录。"))
                .arg(detail.empty() ? QStringLiteral("dialout") : QString::fromStdString(detail));
        break;
    case PortFailure::Lost:
        message = text(QT_TRANSLATE_NOOP("Link", "串口 %1 通信中断：设备已断开！"));
        break;
    case PortFailure::ConnectionRefused:
        message = text(QT_TRANSLATE_NOOP("Link", "无法连接 %1：连接被拒绝！"));
        break;
    case PortFailure::HostNotFound:
        message = text(QT_TRANSLATE_NOOP("Link", "无法连接 %1：找不到主机！"));
        break;
    case PortFailure::ConnectTimeout:
        message = text(QT_TRANSLATE_NOOP("Link", "无法连接 %1：连接无应答！"));
        break;
    case PortFailure::ConnectionClosed:
        message = detail.empty() ? text(QT_TRANSLATE_NOOP("Link", "与 %1 的连接在通信中断开！"))
                                 : text(QT_TRANSLATE_NOOP("Link", "与 %1 的连接在通信中断开：%2"))
                                       .arg(QString::fromStdString(detail));
        break;
    case PortFailure::NotAnAddress:
        message = text(QT_TRANSLATE_NOOP("Link", "无法连接 %1：不是 tcp:主机:端口 形式的地址"));
        break;
    case PortFailure::None:
    case PortFailure::Other: {
        const bool tcp = device.rfind("tcp:", 0) == 0;
        if (detail.empty()) {
            message = tcp ? text(QT_TRANSLATE_NOOP("Link", "无法连接 %1！"))
                          : text(QT_TRANSLATE_NOOP("Link", "无法打开串口 %1！"));
        } else {
            message = (tcp ? text(QT_TRANSLATE_NOOP("Link", "无法连接 %1：%2"))
                           : text(QT_TRANSLATE_NOOP("Link", "无法打开串口 %1：%2")))
                          .arg(QString::fromStdString(detail));
        }
        break;
    }
    }
    return message.toStdString();
}
