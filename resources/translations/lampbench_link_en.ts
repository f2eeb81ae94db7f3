<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Link</name>
    <message>
        <source>系统提示!</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>读取超时！</source>
        <translation>Read timed out!</translation>
    </message>
    <message>
        <source>写入超时！</source>
        <translation>Write timed out!</translation>
    </message>
    <message>
        <source>置位超时！</source>
        <translation>Set timed out!</translation>
    </message>
    <message>
        <source>复位超时！</source>
        <translation>Reset timed out!</translation>
    </message>
    <message>
        <source>读取数据校验错误！</source>
        <translation>Read data checksum error!</translation>
    </message>
    <message>
        <source>PLC 拒绝了该命令！</source>
        <translation>The PLC refused the command!</translation>
    </message>
    <message>
        <source>PLC 应答无效！</source>
        <translation>The PLC gave no valid answer!</translation>
    </message>
    <message>
        <source>PLC 拒绝了 %1 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！</source>
        <translation>The PLC refused %1: only FX3U/FX3G-class controllers have these devices!</translation>
    </message>
    <message>
        <source>无法打开串口 %1：设备不存在！</source>
        <translation>Cannot open serial port %1: no such device!</translation>
    </message>
    <message>
        <source>无法打开串口 %1：已被其他程序占用（%2，PID %3）！</source>
        <translation>Cannot open serial port %1: in use by another program (%2, PID %3)!</translation>
    </message>
    <message>
        <source>无法打开串口 %1：已被其他程序占用！</source>
        <translation>Cannot open serial port %1: in use by another program!</translation>
    </message>
    <message>
        <source>无法打开串口 %1：没有访问权限！请把当前用户加入 %2 组后重新登录。</source>
        <translation>Cannot open serial port %1: permission denied! Add your user to the group %2 and log in again.</translation>
    </message>
    <message>
        <source>串口 %1 通信中断：设备已断开！</source>
        <translation>Serial port %1 lost: the device was disconnected!</translation>
    </message>
    <message>
        <source>无法连接 %1：连接被拒绝！</source>
        <translation>Cannot connect to %1: connection refused!</translation>
    </message>
    <message>
        <source>无法连接 %1：找不到主机！</source>
        <translation>Cannot connect to %1: host not found!</translation>
    </message>
    <message>
        <source>无法连接 %1：连接无应答！</source>
        <translation>Cannot connect to %1: no answer!</translation>
    </message>
    <message>
        <source>与 %1 的连接在通信中断开！</source>
        <translation>The connection to %1 closed during the exchange!</translation>
    </message>
    <message>
        <source>与 %1 的连接在通信中断开：%2</source>
        <translation>The connection to %1 was closed during the exchange: %2</translation>
    </message>
    <message>
        <source>无法连接 %1：不是 tcp:主机:端口 形式的地址</source>
        <translation>Cannot connect to %1: not an address of the form tcp:HOST:PORT</translation>
    </message>
    <message>
        <source>无法连接 %1！</source>
        <translation>Cannot connect to %1!</translation>
    </message>
    <message>
        <source>无法打开串口 %1！</source>
        <translation>Cannot open serial port %1!</translation>
    </message>
    <message>
        <source>无法连接 %1：%2</source>
        <translation>Cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>Cannot open serial port %1: %2</translation>
    </message>
</context>
</TS>
