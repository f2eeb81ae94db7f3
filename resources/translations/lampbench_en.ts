<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ByteOrderMark</name>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>UTF-8 BOM（Excel）</source>
        <translation>UTF-8 BOM (Excel)</translation>
    </message>
    <message>
        <source>文件以 UTF-8 字节顺序标记开头，Excel 才能正确显示中文和 °C</source>
        <translation>The file begins with the UTF-8 byte-order mark, so that Excel shows Chinese and °C right</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Lampbench 开源项目   网址：www.example.org</source>
        <translation>Lampbench open-source project   Web: www.example.org</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>FX 系列 PLC 编程口通信 —— 字节读写</source>
        <translation>FX-series PLC programming port: byte I/O</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Lampbench 开源项目</source>
        <translation>Lampbench open-source project</translation>
    </message>
    <message>
        <source>作者：Lampbench 开发组</source>
        <translation>Author: the Lampbench developers</translation>
    </message>
    <message>
        <source>邮箱：info@example.org</source>
        <translation>Mail: info@example.org</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>因使用本程序造成的设备损坏或人身伤害，作者不承担任何法律责任。</source>
        <translation>The authors accept no liability for damage or injury from its use.</translation>
    </message>
    <message>
        <source>确    定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ControllerWindow</name>
    <message>
        <source>虚拟控制器</source>
        <translation>Virtual controller</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Outputs</translation>
    </message>
</context>
<context>
    <name>CsvLogReading</name>
    <message>
        <source>不是读数记录：第一行不是“time,”和软元件</source>
        <translation>no log of readings: its first line is not "time," and the devices</translation>
    </message>
    <message>
        <source>第 %1 列不是软元件：“%2”</source>
        <translation>column %1 names no device: '%2'</translation>
    </message>
</context>
<context>
    <name>DeviceMonitor</name>
    <message>
        <source>%1 已在列表中</source>
        <translation>%1 is in the list already</translation>
    </message>
    <message>
        <source>%1 个软元件已在列表中，未再添加：%2</source>
        <translation>%1 devices are in the list already, not added again: %2</translation>
    </message>
    <message>
        <source>；</source>
        <extracomment>the mark between two reasons on one line</extracomment>
        <translation>; </translation>
    </message>
    <message>
        <source>轮询周期</source>
        <translation>Poll period</translation>
    </message>
    <message>
        <source>其他…</source>
        <translation>Other…</translation>
    </message>
    <message>
        <source>周期（毫秒）</source>
        <translation>Period (ms)</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>线路跟不上 %1 ms 的周期：一轮轮询用了 %2 ms，按线路允许的速度轮询</source>
        <translation>The line cannot keep a period of %1 ms: a poll took %2 ms; polling as fast as the line allows</translation>
    </message>
    <message>
        <source>提示框：%1</source>
        <translation>Box shown: %1</translation>
    </message>
    <message>
        <source>软元件已改变，记录换到新文件 %1</source>
        <translation>The devices changed: the log goes on in %1</translation>
    </message>
    <message>
        <source>软元件监视</source>
        <translation>Device monitor</translation>
    </message>
    <message>
        <source>软元件</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>无读数</source>
        <translation>no reading</translation>
    </message>
    <message>
        <source>位</source>
        <translation>bit</translation>
    </message>
    <message>
        <source>趋势…</source>
        <translation>Trend…</translation>
    </message>
    <message>
        <source>应为 -32768 至 32767 的整数</source>
        <translation>a whole number from -32768 to 32767</translation>
    </message>
    <message>
        <source>应为 0 至 65535 的整数</source>
        <translation>a whole number from 0 to 65535</translation>
    </message>
    <message>
        <source>应为 -2147483648 至 2147483647 的整数</source>
        <translation>a whole number from -2147483648 to 2147483647</translation>
    </message>
    <message>
        <source>应为 0 至 4294967295 的整数</source>
        <translation>a whole number from 0 to 4294967295</translation>
    </message>
    <message>
        <source>应为十进制数，如 1.5</source>
        <translation>a decimal number, such as 1.5</translation>
    </message>
    <message>
        <source>应为 0x00000000 至 0xFFFFFFFF</source>
        <translation>0x00000000 to 0xFFFFFFFF</translation>
    </message>
    <message>
        <source>应为 0x0000 至 0xFFFF</source>
        <translation>0x0000 to 0xFFFF</translation>
    </message>
    <message>
        <source>“%1”不是位的值：应为 0 或 1（ON 或 OFF）</source>
        <translation>“%1” is no value of a bit: 0 or 1 (ON or OFF)</translation>
    </message>
    <message>
        <source>“%1”不是 %2 的值：%3</source>
        <translation>“%1” is no value of %2: %3</translation>
    </message>
    <message>
        <source>监视列表 (*.lblist *.json)</source>
        <translation>Device lists (*.lblist *.json)</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>List</translation>
    </message>
    <message>
        <source>打开…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>打开列表</source>
        <translation>Open list</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>显示…</source>
        <translation>Display…</translation>
    </message>
    <message>
        <source>列表未打开：%1</source>
        <translation>The list was not opened: %1</translation>
    </message>
    <message>
        <source>列表未保存：%1</source>
        <translation>The list was not saved: %1</translation>
    </message>
    <message>
        <source>保存列表</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>%1[*] - 软元件监视</source>
        <translation>%1[*] - Device monitor</translation>
    </message>
    <message>
        <source>“%1”不是 %2 的值：按增益 %3、偏移 %4 换算后不是整数</source>
        <translation>“%1” is no value of %2: at a gain of %3 and an offset of %4 it is no whole reading</translation>
    </message>
    <message>
        <source>“%1”不是 %2 的值：应为数</source>
        <translation>“%1” is no value of %2: a number</translation>
    </message>
    <message>
        <source>“%1”不是 %2 的值：换算为 %3，%4</source>
        <translation>“%1” is no value of %2: scaled back it is %3, and should be %4</translation>
    </message>
    <message>
        <source>导入注释…</source>
        <translation>Import comments…</translation>
    </message>
    <message>
        <source>导入软元件注释</source>
        <translation>Import device comments</translation>
    </message>
    <message>
        <source>软元件注释 (*.csv *.tsv *.txt);;所有文件 (*)</source>
        <translation>Device comments (*.csv *.tsv *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>粘贴软元件</source>
        <translation>Paste devices</translation>
    </message>
    <message>
        <source>复制行</source>
        <translation>Copy rows</translation>
    </message>
    <message>
        <source>%1 个软元件无法读取，未添加：%2</source>
        <translation>%1 devices cannot be read and were not added: %2</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>打开记录…</source>
        <translation>Open log…</translation>
    </message>
</context>
<context>
    <name>EventList</name>
    <message>
        <source>事件</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>导出事件</source>
        <translation>Export events</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
</context>
<context>
    <name>LineStatus</name>
    <message>
        <source>链路统计…</source>
        <translation>Link statistics…</translation>
    </message>
    <message>
        <source>%1，%2 波特</source>
        <translation>%1, %2 baud</translation>
    </message>
    <message>
        <source>平均 %1 毫秒，最长 %2 毫秒</source>
        <translation>mean %1 ms, longest %2 ms</translation>
    </message>
    <message>
        <source>上次故障：%1</source>
        <translation>last failure: %1</translation>
    </message>
</context>
<context>
    <name>LinkStatistics</name>
    <message>
        <source>链路统计</source>
        <translation>Link statistics</translation>
    </message>
    <message>
        <source>累计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>最近一分钟</source>
        <translation>Last minute</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Time-outs</translation>
    </message>
    <message>
        <source>拒绝（NAK）</source>
        <translation>Refused (NAK)</translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation>Checksum errors</translation>
    </message>
    <message>
        <source>应答无效</source>
        <translation>Bad answers</translation>
    </message>
    <message>
        <source>端口故障</source>
        <translation>Port failures</translation>
    </message>
    <message>
        <source>交换合计</source>
        <translation>Exchanges</translation>
    </message>
    <message>
        <source>平均（毫秒）</source>
        <translation>Mean (ms)</translation>
    </message>
    <message>
        <source>最长（毫秒）</source>
        <translation>Longest (ms)</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>上次故障：%1</source>
        <translation>last failure: %1</translation>
    </message>
    <message>
        <source>超时</source>
        <comment>one failure</comment>
        <translation>time-out</translation>
    </message>
    <message>
        <source>拒绝（NAK）</source>
        <comment>one failure</comment>
        <translation>refused (NAK)</translation>
    </message>
    <message>
        <source>校验错误</source>
        <comment>one failure</comment>
        <translation>checksum error</translation>
    </message>
    <message>
        <source>端口故障</source>
        <comment>one failure</comment>
        <translation>port failure</translation>
    </message>
    <message>
        <source>应答无效</source>
        <comment>one failure</comment>
        <translation>bad answer</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>已有别的内容，不覆盖</source>
        <translation>holds something else; not overwritten</translation>
    </message>
</context>
<context>
    <name>MonitorLog</name>
    <message>
        <source>一个文件</source>
        <translation>One file</translation>
    </message>
    <message>
        <source>每小时一个文件</source>
        <translation>A file each hour</translation>
    </message>
    <message>
        <source>每天一个文件</source>
        <translation>A file each day</translation>
    </message>
    <message>
        <source>记录到文件</source>
        <translation>Log to a file</translation>
    </message>
    <message>
        <source>记录已停止：%1</source>
        <translation>The log stopped: %1</translation>
    </message>
    <message>
        <source>停止记录</source>
        <translation>Stop log</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start log</translation>
    </message>
    <message>
        <source>记录到 %1</source>
        <translation>Logging to %1</translation>
    </message>
</context>
<context>
    <name>PortWindow</name>
    <message>
        <source>COM1（自动）</source>
        <translation>COM1 (automatic)</translation>
    </message>
    <message>
        <source>厂商 </source>
        <translation>maker </translation>
    </message>
    <message>
        <source>序列号 </source>
        <translation>serial number </translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>选择串口</source>
        <translation>Choose the port</translation>
    </message>
    <message>
        <source>（未找到串口）</source>
        <translation>(no serial port found)</translation>
    </message>
    <message>
        <source>例如 /dev/ttyUSB1 或 COM3</source>
        <translation>for example /dev/ttyUSB1 or COM3</translation>
    </message>
    <message>
        <source>串口：</source>
        <translation>Serial ports:</translation>
    </message>
    <message>
        <source>设备：</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
</context>
<context>
    <name>RowSettings</name>
    <message>
        <source>%1 的显示</source>
        <translation>Display of %1</translation>
    </message>
    <message>
        <source>按读数</source>
        <translation>as read</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>小数位</source>
        <translation>Decimals</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Low limit</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>High limit</translation>
    </message>
    <message>
        <source>增益、偏移和限值应为数，如 0.1</source>
        <translation>The gain, offset and limits must be numbers, such as 0.1</translation>
    </message>
    <message>
        <source>ON 时报警</source>
        <translation>Alarm when ON</translation>
    </message>
    <message>
        <source>OFF 时报警</source>
        <translation>Alarm when OFF</translation>
    </message>
    <message>
        <source>ON 文字</source>
        <translation>ON text</translation>
    </message>
    <message>
        <source>OFF 文字</source>
        <translation>OFF text</translation>
    </message>
    <message>
        <source>报警</source>
        <translation>Alarm</translation>
    </message>
</context>
<context>
    <name>TrendWindow</name>
    <message>
        <source>第二光标</source>
        <translation>Second cursor</translation>
    </message>
    <message>
        <source>Shift+单击图中一处也可放下第二光标</source>
        <translation>Shift+click in the plot puts the second cursor there too</translation>
    </message>
    <message>
        <source>与第二光标之差</source>
        <translation>Change from the second cursor</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Lane</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>第二光标 %1</source>
        <translation>second cursor %1</translation>
    </message>
    <message>
        <source>趋势 %1 – %2（导出于 %3）</source>
        <translation>Trend %1 – %2 (exported %3)</translation>
    </message>
    <message>
        <source>趋势</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>跟随</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>导出图片…</source>
        <translation>Export picture…</translation>
    </message>
    <message>
        <source>导出数据…</source>
        <translation>Export data…</translation>
    </message>
    <message>
        <source>软元件</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>轴</source>
        <translation>Axis</translation>
    </message>
    <message>
        <source>光标处的值</source>
        <translation>At the cursor</translation>
    </message>
    <message>
        <source>无读数</source>
        <translation>no reading</translation>
    </message>
    <message>
        <source>左</source>
        <translation>left</translation>
    </message>
    <message>
        <source>右</source>
        <translation>right</translation>
    </message>
    <message>
        <source>导出图片</source>
        <translation>Export picture</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>%1 的颜色</source>
        <translation>Colour of %1</translation>
    </message>
    <message>
        <source>没有记录文件</source>
        <translation>no log file</translation>
    </message>
    <message>
        <source>%1 等 %2 个文件</source>
        <translation>%1 and others, %2 files</translation>
    </message>
    <message>
        <source>趋势 - %1</source>
        <translation>Trend - %1</translation>
    </message>
    <message>
        <source>打开记录</source>
        <translation>Open log</translation>
    </message>
    <message>
        <source>CSV 记录 (*.csv);;所有文件 (*)</source>
        <translation>CSV logs (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>记录未打开：%1</source>
        <translation>Log not opened: %1</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>%1 - 记录到 %2</source>
        <translation>%1 - logging to %2</translation>
    </message>
    <message>
        <source>提示框：%1</source>
        <translation>Box shown: %1</translation>
    </message>
    <message>
        <source>线路恢复，中断了 %1 秒</source>
        <translation>Line back after %1 s</translation>
    </message>
    <message>
        <source>线路中断：%1</source>
        <translation>Line lost: %1</translation>
    </message>
    <message>
        <source>全  开</source>
        <translation>All ON</translation>
    </message>
    <message>
        <source>全  关</source>
        <translation>All OFF</translation>
    </message>
    <message>
        <source>退  出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>选择串口…</source>
        <translation>Choose the port…</translation>
    </message>
    <message>
        <source>软元件监视…</source>
        <translation>Device monitor…</translation>
    </message>
    <message>
        <source>这个版本没有趋势</source>
        <translation>this build has no trend</translation>
    </message>
    <message>
        <source>记录未打开：%1</source>
        <translation>Log not opened: %1</translation>
    </message>
</context>
</TS>
