<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Bridge</name>
    <message>
        <source>broker %1:%2: %3</source>
        <translation>代理 %1:%2：%3</translation>
    </message>
    <message>
        <source>broker %1:%2: the MQTT client cannot go on: %3</source>
        <translation>代理 %1:%2：MQTT 客户端无法继续：%3</translation>
    </message>
    <message>
        <source>the bridge stopped</source>
        <translation>网桥已停止</translation>
    </message>
    <message>
        <source>broker %1:%2: %3; trying again in %4 s</source>
        <translation>代理 %1:%2：%3；%4 秒后重试</translation>
    </message>
    <message>
        <source>broker %1:%2: connected%3</source>
        <translation>代理 %1:%2：已连接%3</translation>
    </message>
    <message>
        <source>writes published from %1 to %2 were not received: the bridge was away from the broker</source>
        <translation>%1 至 %2 期间发布的写入未被收到：网桥当时未连接代理</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>线路 %1：%2</translation>
    </message>
    <message>
        <source>a retained write is not carried out</source>
        <translation>保留消息的写入不予执行</translation>
    </message>
    <message>
        <source>a write of %1 bytes is longer than any value (at most %2)</source>
        <translation>%1 字节的写入比任何值都长（最多 %2）</translation>
    </message>
    <message>
        <source>no line &apos;%1&apos;</source>
        <translation>没有线路“%1”</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no device</source>
        <translation>“%1”不是软元件</translation>
    </message>
    <message>
        <source>%1 is not writable on line %2</source>
        <translation>%1 在线路 %2 上不可写</translation>
    </message>
    <message>
        <source>%1 writes already wait on line %2</source>
        <translation>线路 %2 上已有 %1 个写入在等待</translation>
    </message>
    <message>
        <source>unknown key (no key or section name of the bridge has a &apos;/&apos;)</source>
        <translation>未知的键（网桥的键名和节名都不含“/”）</translation>
    </message>
    <message>
        <source>a password goes in a file of its own, named by password_file</source>
        <translation>密码应放在单独的文件中，由 password_file 指定</translation>
    </message>
    <message>
        <source>unknown key</source>
        <translation>未知的键</translation>
    </message>
    <message>
        <source>not a text value (the bridge reads no @Variant, @ByteArray and the like)</source>
        <translation>不是文本值（网桥不读取 @Variant、@ByteArray 之类）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number from %2 to %3</source>
        <translation>“%1”不是 %2 到 %3 之间的数</translation>
    </message>
    <message>
        <source>cannot read &apos;%1&apos;</source>
        <translation>无法读取“%1”</translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds no password</source>
        <translation>“%1”中没有密码</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]</source>
        <translation>“%1”不是 mqtt://HOST[:PORT] 或 mqtts://HOST[:PORT]</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not topic levels of letters, digits, &apos;_&apos;, &apos;.&apos; and &apos;-&apos; separated by &apos;/&apos;</source>
        <translation>“%1”不是由“/”分隔、由字母、数字、“_”、“.”和“-”组成的主题层级</translation>
    </message>
    <message>
        <source>missing: a password needs a user name</source>
        <translation>缺少：密码需要用户名</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is encrypted: the bridge takes a key without a pass phrase (readable by its user alone)</source>
        <translation>“%1”已加密：网桥只接受没有口令的密钥（仅其用户可读）</translation>
    </message>
    <message>
        <source>missing: a client certificate needs both cert_file and key_file</source>
        <translation>缺少：客户端证书需要 cert_file 和 key_file 两者</translation>
    </message>
    <message>
        <source>certificates are given, but &apos;%1&apos; is not mqtts://</source>
        <translation>给出了证书，但“%1”不是 mqtts://</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a line name of letters, digits, &apos;_&apos;, &apos;.&apos; and &apos;-&apos; (nor &apos;bridge&apos;, which the bridge&apos;s status uses)</source>
        <translation>“%1”不是由字母、数字、“_”、“.”和“-”组成的线路名（也不能是网桥状态所用的“bridge”）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; names no device (a path, COMn or tcp:HOST:PORT)</source>
        <translation>“%1”没有指明设备（路径、COMn 或 tcp:HOST:PORT）</translation>
    </message>
    <message>
        <source>%1 is none of 9600, 19200, 38400, 57600, 115200</source>
        <translation>%1 不是 9600、19200、38400、57600、115200 之一</translation>
    </message>
    <message>
        <source>%1: a value Qt cannot read: %2</source>
        <translation>%1：Qt 无法读取的值：%2</translation>
    </message>
    <message>
        <source>%1: cannot read the configuration</source>
        <translation>%1：无法读取配置</translation>
    </message>
    <message>
        <source>%1: not an INI file</source>
        <translation>%1：不是 INI 文件</translation>
    </message>
    <message>
        <source>%1: a key outside any section</source>
        <translation>%1：不在任何节中的键</translation>
    </message>
    <message>
        <source>[line.NAME]: no line to serve</source>
        <translation>[line.NAME]：没有要服务的线路</translation>
    </message>
    <message>
        <source>the server closed the connection before it answered as an MQTT broker does (is a broker on this port, and does it take this kind of connection, plain or TLS?)</source>
        <translation>服务器在像 MQTT 代理那样应答之前关闭了连接（此端口上是否有代理，它是否接受这种连接，明文还是 TLS？）</translation>
    </message>
    <message>
        <source>cannot make an MQTT client: %1</source>
        <translation>无法创建 MQTT 客户端：%1</translation>
    </message>
    <message>
        <source>cannot set up the MQTT client: %1</source>
        <translation>无法设置 MQTT 客户端：%1</translation>
    </message>
    <message>
        <source>a TLS error occurred</source>
        <translation>发生 TLS 错误</translation>
    </message>
    <message>
        <source>a TLS error occurred: %1</source>
        <translation>发生 TLS 错误：%1</translation>
    </message>
    <message>
        <source>the broker closed the connection</source>
        <translation>代理关闭了连接</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>the server broke the MQTT protocol: it is no MQTT broker, or not one that speaks MQTT 3.1.1 or 5</source>
        <translation>服务器违反了 MQTT 协议：它不是 MQTT 代理，或不支持 MQTT 3.1.1 或 5</translation>
    </message>
    <message>
        <source>the server sent a malformed packet (%1)</source>
        <translation>服务器发送了格式错误的数据包（%1）</translation>
    </message>
    <message>
        <source>the broker did not answer within the keep-alive (%1 s)</source>
        <translation>代理在保活时间（%1 秒）内没有应答</translation>
    </message>
    <message>
        <source>cannot find the address of &apos;%1&apos;</source>
        <translation>找不到“%1”的地址</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>no MQTT 5: MQTT 3.1.1, on which a retained write published while the bridge is connected cannot be told from a live one</source>
        <translation>不支持 MQTT 5：使用 MQTT 3.1.1，在网桥连接期间发布的保留写入无法与实时写入区分</translation>
    </message>
    <message>
        <source>expired: not carried out, as it could not start within %1 ms of its arrival</source>
        <translation>已过期：未执行，因为在到达后 %1 毫秒内无法开始</translation>
    </message>
    <message>
        <source>not carried out: the line does not answer (%1)</source>
        <translation>未执行：线路没有应答（%1）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be written: the bridge writes Y, M and S bits and word devices (D, T, C)</source>
        <translation>“%1”不可写：网桥只写 Y、M、S 位和字软元件（D、T、C）</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>显示版本并退出。</translation>
    </message>
    <message>
        <source>Write every frame sent and received, with its time, to standard error.</source>
        <translation>将收发的每一帧及其时间写到标准错误。</translation>
    </message>
    <message>
        <source>Messages and status causes in LANG: zh (Chinese, the default) or en (English); without it, the locale&apos;s language.</source>
        <translation>消息和状态原因使用的语言 LANG：zh（中文，默认）或 en（英文）；不给出时按区域设置的语言。</translation>
    </message>
    <message>
        <source>The configuration file.</source>
        <translation>配置文件。</translation>
    </message>
    <message>
        <source>--lang &apos;%1&apos; is not zh or en</source>
        <translation>--lang“%1”不是 zh 或 en</translation>
    </message>
    <message>
        <source>one CONFIG file is needed (see --help)</source>
        <translation>需要一个 CONFIG 文件（见 --help）</translation>
    </message>
    <message>
        <source>%1: %2 lines need about %3 open files, more than the %4 this process may have (LimitNOFILE=, ulimit -n)</source>
        <translation>%1：%2 条线路约需 %3 个打开的文件，超过本进程可有的 %4 个（LimitNOFILE=、ulimit -n）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not homeassistant (the one discovery the bridge publishes)</source>
        <translation>“%1”不是 homeassistant（网桥只发布这一种发现）</translation>
    </message>
    <message>
        <source>given, but there is no discovery=homeassistant</source>
        <translation>已给出，但没有 discovery=homeassistant</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not IPV4-ADDRESS:PORT (0.0.0.0:1502 for every interface)</source>
        <translation>“%1”不是 IPV4 地址:端口（0.0.0.0:1502 表示所有网络接口）</translation>
    </message>
    <message>
        <source>[line.%1] unit: there is no [modbus] section to serve it</source>
        <translation>[line.%1] unit：没有 [modbus] 节来提供它</translation>
    </message>
    <message>
        <source>[line.%1] unit: %2 already selects another line</source>
        <translation>[line.%1] unit：%2 已选择另一条线路</translation>
    </message>
    <message>
        <source>[modbus]: no line has a unit (unit=1 in a [line.NAME])</source>
        <translation>[modbus]：没有线路设定单元号（在 [line.NAME] 中写 unit=1）</translation>
    </message>
    <message>
        <source>modbus %1:%2: cannot listen: %3%4</source>
        <translation>modbus %1:%2：无法监听：%3%4</translation>
    </message>
    <message>
        <source> (a port below 1024 needs privilege)</source>
        <translation>（1024 以下的端口需要特权）</translation>
    </message>
    <message>
        <source>no answer to the connection within %1 s (connect_timeout_s): given up</source>
        <translation>连接在 %1 秒内没有应答（connect_timeout_s）：已放弃</translation>
    </message>
    <message>
        <source>cannot connect: %1</source>
        <translation>无法连接：%1</translation>
    </message>
    <message>
        <source>cannot connect: the connection was refused or reset</source>
        <translation>无法连接：连接被拒绝或被重置</translation>
    </message>
    <message>
        <source>not confirmed: the controller may have carried it out (%1)</source>
        <translation>未确认：控制器可能已执行（%1）</translation>
    </message>
    <message>
        <source>%1:%2: [%3] again (first at %1:%4): a section is given once</source>
        <translation>%1:%2：[%3] 再次出现（首次在 %1:%4）：一个节只能出现一次</translation>
    </message>
    <message>
        <source>%1:%2: [%3] %4 again (first at %1:%5): a key is given once in a section</source>
        <translation>%1:%2：[%3] %4 再次出现（首次在 %1:%5）：一个键在一个节中只能出现一次</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not one topic level (letters, digits, _ . -)</source>
        <translation>“%1”不是一个主题层级（字母、数字、_ . -）</translation>
    </message>
    <message>
        <source>[%1]: unknown section (the bridge knows [broker], [line.NAME], [modbus] and [sparkplug])</source>
        <translation>[%1]：未知的节（网桥只认 [broker]、[line.NAME]、[modbus] 和 [sparkplug]）</translation>
    </message>
    <message>
        <source>Puts the inputs, outputs and data of FX-series controllers on an MQTT broker, for a
plant&apos;s SCADA, historian and dashboards, and carries out the writes it allows.

CONFIG is an INI file:

  [broker]
  url=mqtt://127.0.0.1:1883      ; mqtts://HOST:PORT for TLS
  prefix=lampbench               ; the topics&apos; first levels
  username=plant
  password_file=/etc/lampbench/broker.pass
  ;ca_file=/etc/lampbench/ca.pem ; mqtts:// only: the broker&apos;s authority (else the
                                 ; system&apos;s); cert_file and key_file: a client&apos;s
  republish_s=60                 ; every value published again this often

  [line.press1]                  ; one section a controller&apos;s line
  port=tcp:10.0.0.5:4001         ; a device, COMn or tcp:HOST:PORT
  period_ms=1000
  write_expiry_ms=5000           ; a write not begun this long after it came is refused
  read=X0 Y0 M8 D100 C200 D0:float
  write=Y0 D100
  ;unit=1                        ; with [modbus]: the Modbus unit that selects the line

  ;[modbus]                      ; also serve the lines over Modbus TCP, RTU or both
  ;listen=0.0.0.0:1502           ; TCP: max_clients=16, idle_s=60
  ;serial=/dev/ttyUSB1           ; RTU: baud=19200, parity=even, stop_bits=1

  ;[sparkplug]                   ; also a Sparkplug B edge node
  ;group_id=plant
  ;edge_node_id=bridge1
  ;primary_host_id=scada         ; births wait for its STATE to say online

A byte device in read (X0, Y0, M8, S0, TS0, CS0) is published bit by bit, a word
device (D, T, C) as a value of its type (int16, uint16, int32, uint32, float, hex).
write names the Y, M and S bytes whose bits may be forced, and the word devices that may
be written.

Topics: &lt;prefix&gt;/&lt;line&gt;/&lt;device&gt; {&quot;value&quot;:...,&quot;ts&quot;:...}, retained, on change and
every republish_s; &lt;prefix&gt;/&lt;line&gt;/status online or offline: cause; &lt;prefix&gt;/&lt;line&gt;/stats
the counts of the line&apos;s exchanges as JSON, every republish_s; &lt;prefix&gt;/bridge/status
online, offline as the last will. Writes: &lt;prefix&gt;/&lt;line&gt;/&lt;device&gt;/set with true, false,
1, 0, a number or {&quot;value&quot;:...}; what is not carried out is answered on
&lt;prefix&gt;/&lt;line&gt;/&lt;device&gt;/error; writes published while the bridge was away from the
broker, on &lt;prefix&gt;/bridge/error once it is back.

Modbus TCP: the devices at an FX3U MODBUS adapter&apos;s default addresses (coils and
discrete inputs M0 at 0, S0 at 0x2000, TS0 0x3000, CS0 0x3200, Y0 0x3300, X0 0x3400;
registers D0 at 0, D8000 0x1F40, TN0 0x2140, CN0 0x2340, CN200 0x2408). Reads of the
devices in read come from the latest poll, others from the line on demand; writes only
of the devices in write, answered after the controller&apos;s ACK.

Modbus RTU: the same map, units and rules on a serial line, a slave for every unit a
line has; a frame to another unit, with a wrong CRC or cut short gets silence. A
broadcast (unit 0) write is carried out on every line that allows it, unanswered.

Sparkplug B: each line a device (device_id its name), each point a metric named as the
CLI names it: Boolean for a bit, Int16, UInt16, Int32, UInt32 or Float for a word as its
type reads, Status a Text. NBIRTH (seq 0, bdSeq, Node Control/Rebirth), a DBIRTH for
each line that answers, DDATA on change, DDEATH when a line stops answering, NDEATH as
the will of the node&apos;s own connection; a rebirth on NCMD Node Control/Rebirth. DCMD
writes go through the rules of /set; what is refused is said in the journal.

Exit status: 0 stopped by SIGTERM or SIGINT; 1 its MQTT client cannot go on (the
service manager starts it again); 2 the configuration or the command line is wrong, or
it has more lines than open files allow (one line on standard error says what).</source>
        <translation>将 FX 系列控制器的输入、输出和数据发布到 MQTT 代理上，供工厂的 SCADA、历史库和看板使用，
并执行它允许的写入。

CONFIG 是一个 INI 文件：

  [broker]
  url=mqtt://127.0.0.1:1883      ; TLS 用 mqtts://HOST:PORT
  prefix=lampbench               ; 主题的前几级
  username=plant
  password_file=/etc/lampbench/broker.pass
  ;ca_file=/etc/lampbench/ca.pem ; 仅 mqtts://：代理的证书机构（否则用系统的）；
                                 ; cert_file 和 key_file：客户端的证书和密钥
  republish_s=60                 ; 每隔这么久重新发布每个值

  [line.press1]                  ; 每条控制器线路一个节
  port=tcp:10.0.0.5:4001         ; 设备、COMn 或 tcp:HOST:PORT
  period_ms=1000
  write_expiry_ms=5000           ; 到达后这么久仍未开始的写入被拒绝
  read=X0 Y0 M8 D100 C200 D0:float
  write=Y0 D100
  ;unit=1                        ; 有 [modbus] 时：选择该线路的 Modbus 单元号

  ;[modbus]                      ; 也通过 Modbus TCP、RTU 或两者提供这些线路
  ;listen=0.0.0.0:1502           ; TCP：max_clients=16，idle_s=60
  ;serial=/dev/ttyUSB1           ; RTU：baud=19200，parity=even，stop_bits=1

  ;[sparkplug]                   ; 同时作为 Sparkplug B 边缘节点
  ;group_id=plant
  ;edge_node_id=bridge1
  ;primary_host_id=scada         ; 等该主机的 STATE 为 online 后才出生

read 中的字节软元件（X0、Y0、M8、S0、TS0、CS0）逐位发布，字软元件（D、T、C）按其类型
（int16、uint16、int32、uint32、float、hex）的值发布。write 列出其位可被强制的 Y、M、S 字节，
以及可写的字软元件。

主题：&lt;prefix&gt;/&lt;line&gt;/&lt;device&gt; {&quot;value&quot;:...,&quot;ts&quot;:...}，保留，变化时及每 republish_s 发布；
&lt;prefix&gt;/&lt;line&gt;/status 为 online 或 offline: 原因；&lt;prefix&gt;/&lt;line&gt;/stats 为该线路交换计数的
JSON，每 republish_s 发布；&lt;prefix&gt;/bridge/status 为 online，遗嘱为 offline。
写入：向 &lt;prefix&gt;/&lt;line&gt;/&lt;device&gt;/set 发布 true、false、1、0、数值或 {&quot;value&quot;:...}；未执行的在
&lt;prefix&gt;/&lt;line&gt;/&lt;device&gt;/error 上答复；网桥未连接代理期间发布的写入，在重新连接后于
&lt;prefix&gt;/bridge/error 上告知。

Modbus TCP：软元件位于 FX3U MODBUS 适配器的默认地址（线圈和离散输入 M0 在 0，S0 在 0x2000，
TS0 0x3000，CS0 0x3200，Y0 0x3300，X0 0x3400；寄存器 D0 在 0，D8000 0x1F40，TN0 0x2140，
CN0 0x2340，CN200 0x2408）。read 中的软元件从最近一次轮询读出，其余按需从线路读取；只有
write 中的软元件可写，在控制器 ACK 之后答复。

Modbus RTU：在串行线路上使用相同的地址表、单元号和规则，作为每个线路单元号的从站；发给其他
单元、CRC 错误或不完整的帧不予应答。广播（单元 0）写入在每条允许它的线路上执行，不作答复。

Sparkplug B：每条线路是一个设备（device_id 为线路名），每个点是一个指标，名称与 CLI 的软元件名
相同：位为 Boolean，字按其类型为 Int16、UInt16、Int32、UInt32 或 Float，Status 为 Text。
NBIRTH（seq 0、bdSeq、Node Control/Rebirth），每条应答的线路一个 DBIRTH，变化时 DDATA，线路
不再应答时 DDEATH，NDEATH 为节点自己连接的遗嘱；收到 NCMD Node Control/Rebirth 时重新出生。
DCMD 写入遵循与 /set 相同的规则；被拒绝的写入在日志中说明原因。

退出状态：0 由 SIGTERM 或 SIGINT 停止；1 MQTT 客户端无法继续（由服务管理器重新启动）；
2 配置或命令行有误，或线路数超过打开文件数所允许（标准错误上一行说明原因）。</translation>
    </message>
    <message>
        <source>%1; trying again in %2 s</source>
        <translation>%1；%2 秒后重试</translation>
    </message>
    <message>
        <source>the MQTT client cannot go on: %1</source>
        <translation>MQTT 客户端无法继续：%1</translation>
    </message>
    <message>
        <source>%1: a message of %2 bytes is ignored (at most %3)</source>
        <translation>%1：%2 字节的消息被忽略（最多 %3 字节）</translation>
    </message>
    <message>
        <source>sparkplug %1/%2: %3</source>
        <translation>sparkplug %1/%2：%3</translation>
    </message>
    <message>
        <source>connected, bdSeq %1</source>
        <translation>已连接，bdSeq %1</translation>
    </message>
    <message>
        <source>waiting for the primary host %1 to be online</source>
        <translation>等待主机 %1 上线</translation>
    </message>
    <message>
        <source>%1: a retained command is not carried out</source>
        <translation>%1：保留的命令不予执行</translation>
    </message>
    <message>
        <source>%1: not a Sparkplug B payload; ignored</source>
        <translation>%1：不是 Sparkplug B 载荷；已忽略</translation>
    </message>
    <message>
        <source>%1: no line &apos;%2&apos;; ignored</source>
        <translation>%1：没有线路“%2”；已忽略</translation>
    </message>
    <message>
        <source>rebirth asked for</source>
        <translation>收到重新出生（rebirth）请求</translation>
    </message>
    <message>
        <source>NCMD of the unknown metric &apos;%1&apos;; ignored</source>
        <translation>未知指标“%1”的 NCMD；已忽略</translation>
    </message>
    <message>
        <source>DCMD %1 %2: refused: %3</source>
        <translation>DCMD %1 %2：拒绝：%3</translation>
    </message>
    <message>
        <source>not writable on line %1</source>
        <translation>在线路 %1 上不可写</translation>
    </message>
    <message>
        <source>DCMD %1 %2: written %3</source>
        <translation>DCMD %1 %2：已写入 %3</translation>
    </message>
    <message>
        <source>DCMD %1 %2: not carried out: %3</source>
        <translation>DCMD %1 %2：未执行：%3</translation>
    </message>
    <message>
        <source>the primary host %1 is online</source>
        <translation>主机 %1 已上线</translation>
    </message>
    <message>
        <source>the primary host %1 went offline</source>
        <translation>主机 %1 已离线</translation>
    </message>
    <message>
        <source>STATE of %1 ignored: neither ONLINE, OFFLINE nor a JSON object with a boolean online</source>
        <translation>已忽略 %1 的 STATE：既非 ONLINE、OFFLINE，也非带布尔值 online 的 JSON 对象</translation>
    </message>
    <message>
        <source>the command for %1 carries no value</source>
        <translation>给 %1 的命令没有带值</translation>
    </message>
    <message>
        <source>%1 is a metric of type %2, not %3</source>
        <translation>%1 是 %2 类型的指标，不是 %3</translation>
    </message>
    <message>
        <source>NCMD Node Control/Rebirth that is not a Boolean true; ignored</source>
        <translation>NCMD Node Control/Rebirth 不是 Boolean 的 true；已忽略</translation>
    </message>
    <message>
        <source>missing: give listen= (Modbus TCP), serial= (Modbus RTU) or both</source>
        <translation>缺少：请给出 listen=（Modbus TCP）、serial=（Modbus RTU）或两者</translation>
    </message>
    <message>
        <source>%1 is not one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200</source>
        <translation>%1 不是 1200、2400、4800、9600、19200、38400、57600、115200 之一</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not none, even or odd</source>
        <translation>“%1”不是 none、even 或 odd</translation>
    </message>
    <message>
        <source>[modbus] serial: %1 is also [line.%2]&apos;s port</source>
        <translation>[modbus] serial：%1 也是 [line.%2] 的端口</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no serial device (the bus is a device of this machine, such as /dev/ttyUSB1)</source>
        <translation>“%1”不是串行设备（总线须是本机的设备，例如 /dev/ttyUSB1）</translation>
    </message>
    <message>
        <source>the device hung up</source>
        <translation>设备已挂断</translation>
    </message>
    <message>
        <source>modbus rtu %1: serving unit %2 at %3</source>
        <translation>modbus rtu %1：以 %3 服务单元 %2</translation>
    </message>
    <message>
        <source>modbus rtu %1: %2 (trying again every %3 s)</source>
        <translation>modbus rtu %1：%2（每 %3 秒重试）</translation>
    </message>
    <message>
        <source>modbus rtu %1: %2</source>
        <translation>modbus rtu %1：%2</translation>
    </message>
    <message>
        <source>modbus rtu %1: a frame ignored: %2</source>
        <translation>modbus rtu %1：已忽略一帧：%2</translation>
    </message>
    <message>
        <source>modbus rtu %1: %2 more frames ignored before this request</source>
        <translation>modbus rtu %1：此请求之前又忽略了 %2 帧</translation>
    </message>
    <message>
        <source>wrong CRC</source>
        <translation>CRC 错误</translation>
    </message>
    <message>
        <source>cut short</source>
        <translation>帧不完整</translation>
    </message>
    <message>
        <source>modbus rtu %1: lost (%2); opening it again</source>
        <translation>modbus rtu %1：设备丢失（%2）；正在重新打开</translation>
    </message>
    <message>
        <source>modbus rtu %1: a broadcast of function %2 not carried out: a broadcast carries writes alone</source>
        <translation>modbus rtu %1：未执行功能码 %2 的广播：广播只能用于写入</translation>
    </message>
    <message>
        <source>unit %1: %2</source>
        <translation>单元 %1：%2</translation>
    </message>
    <message>
        <source>modbus rtu %1: a broadcast write of function %2 at %3 carried out on %4 line(s), not on %5</source>
        <translation>modbus rtu %1：功能码 %2、地址 %3 的广播写入已在 %4 条线路上执行，未在 %5 上执行</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>lampbench-cli: %1 (see lampbench-cli --help)
</source>
        <translation>lampbench-cli：%1（见 lampbench-cli --help）
</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>未知选项“%1”</translation>
    </message>
    <message>
        <source>input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>relay</source>
        <translation>辅助继电器</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>timer contact</source>
        <translation>定时器触点</translation>
    </message>
    <message>
        <source>counter contact</source>
        <translation>计数器触点</translation>
    </message>
    <message>
        <source>%1 is one %2: `on %1` or `off %1`; `write %3 VALUE` or `write %4 VALUE` writes the byte</source>
        <translation>%1 是一个%2：用 `on %1` 或 `off %1`；`write %3 VALUE` 或 `write %4 VALUE` 写整个字节</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>显示版本并退出。</translation>
    </message>
    <message>
        <source>Use DEVICE: a path such as /dev/ttyUSB1 or /dev/serial/by-id/..., COMn, or tcp:HOST:PORT for a controller behind a serial device server.</source>
        <translation>使用设备 DEVICE：/dev/ttyUSB1 或 /dev/serial/by-id/... 这样的路径、COMn，或串口设备服务器后面的控制器 tcp:HOST:PORT。</translation>
    </message>
    <message>
        <source>Write every frame and the outcome of each exchange to standard error.</source>
        <translation>将每一帧和每次交换的结果写到标准错误。</translation>
    </message>
    <message>
        <source>Print each result as one JSON object a line.</source>
        <translation>每个结果打印为一行一个 JSON 对象。</translation>
    </message>
    <message>
        <source>Read and write word devices as TYPE: int16, uint16, int32, uint32, float or hex (its digits, 04D2, with or without 0x).</source>
        <translation>按类型 TYPE 读写字软元件：int16、uint16、int32、uint32、float 或 hex（其数字，如 04D2，带不带 0x 均可）。</translation>
    </message>
    <message>
        <source>The line&apos;s speed: 9600 (the default), 19200, 38400, 57600 or 115200.</source>
        <translation>线路速度：9600（默认）、19200、38400、57600 或 115200。</translation>
    </message>
    <message>
        <source>Messages in LANG: zh (Chinese, the default) or en (English); without it, the locale&apos;s language.</source>
        <translation>消息使用的语言 LANG：zh（中文，默认）或 en（英文）；不给出时按区域设置的语言。</translation>
    </message>
    <message>
        <source>read, write, on, off, watch or probe, and its arguments.</source>
        <translation>read、write、on、off、watch 或 probe，及其参数。</translation>
    </message>
    <message>
        <source>--lang &apos;%1&apos; is not zh or en</source>
        <translation>--lang“%1”不是 zh 或 en</translation>
    </message>
    <message>
        <source>--port &apos;%1&apos; names no device (a path, COMn or tcp:HOST:PORT)</source>
        <translation>--port“%1”没有指明设备（路径、COMn 或 tcp:HOST:PORT）</translation>
    </message>
    <message>
        <source>--type &apos;%1&apos; is none of int16, uint16, int32, uint32, float, hex</source>
        <translation>--type“%1”不是 int16、uint16、int32、uint32、float、hex 之一</translation>
    </message>
    <message>
        <source>--baud &apos;%1&apos; is none of 9600, 19200, 38400, 57600, 115200</source>
        <translation>--baud“%1”不是 9600、19200、38400、57600、115200 之一</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>没有给出命令</translation>
    </message>
    <message>
        <source>read takes NAME|ADDRESS [COUNT]</source>
        <translation>read 需要 NAME|ADDRESS [COUNT]</translation>
    </message>
    <message>
        <source>COUNT &apos;%1&apos; is not from 1 to %2</source>
        <translation>COUNT“%1”不在 1 到 %2 之间</translation>
    </message>
    <message>
        <source>write takes NAME|ADDRESS VALUE</source>
        <translation>write 需要 NAME|ADDRESS VALUE</translation>
    </message>
    <message>
        <source>VALUE &apos;%1&apos; is not a byte: 0-255, or 0x00-0xFF</source>
        <translation>VALUE“%1”不是一个字节：0-255 或 0x00-0xFF</translation>
    </message>
    <message>
        <source>VALUE &apos;%1&apos; is not a value of %2 for %3</source>
        <translation>VALUE“%1”不是 %3 的 %2 值</translation>
    </message>
    <message>
        <source>%1 takes one NAME</source>
        <translation>%1 需要一个 NAME</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a bit device (Y3, M100 ...)</source>
        <translation>“%1”不是位软元件（Y3、M100 ...）</translation>
    </message>
    <message>
        <source>probe takes nothing more</source>
        <translation>probe 不需要其他参数</translation>
    </message>
    <message>
        <source>ports takes nothing more</source>
        <translation>ports 不需要其他参数</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (read, write, on, off, watch, probe, ports)</source>
        <translation>未知命令“%1”（read、write、on、off、watch、probe、ports）</translation>
    </message>
    <message>
        <source>COUNT &apos;%1&apos; is more bytes than %2</source>
        <translation>COUNT“%1”超过 %2 字节</translation>
    </message>
    <message>
        <source>the memory</source>
        <translation>存储区</translation>
    </message>
    <message>
        <source>&apos;%1&apos; and %2 bytes run past %3</source>
        <translation>“%1”起 %2 字节超出了 %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; and %2 values of %3 run past %4&apos;s range</source>
        <translation>“%1”起 %2 个 %3 值超出了 %4 的范围</translation>
    </message>
    <message>
        <source>the controller&apos;s answer held no valid data</source>
        <translation>控制器的应答中没有有效数据</translation>
    </message>
    <message>
        <source>line back after %1 s</source>
        <translation>线路在 %1 秒后恢复</translation>
    </message>
    <message>
        <source>answers at %1 baud; extended commands (FX3U/FX3G): %2</source>
        <translation>在 %1 波特应答；扩展命令（FX3U/FX3G）：%2</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>有</translation>
    </message>
    <message>
        <source>no</source>
        <translation>无</translation>
    </message>
    <message>
        <source>nothing answered at 9600, 19200, 38400, 57600 or 115200 baud</source>
        <translation>在 9600、19200、38400、57600 或 115200 波特下均无应答</translation>
    </message>
    <message>
        <source>serial number </source>
        <translation>序列号 </translation>
    </message>
    <message>
        <source>stable name </source>
        <translation>固定名称 </translation>
    </message>
    <message>
        <source>lampbench-cli: no serial port found</source>
        <translation>lampbench-cli：没有找到串口</translation>
    </message>
    <message>
        <source>watch: read the devices every MS milliseconds (10 to 3600000; 1000 unless given).</source>
        <translation>watch：每 MS 毫秒读取一次软元件（10 至 3600000；未给出时为 1000）。</translation>
    </message>
    <message>
        <source>watch: end after N rounds of reads.</source>
        <translation>watch：读取 N 轮后结束。</translation>
    </message>
    <message>
        <source>watch: print a CSV header, then one row each round: its time, and each device&apos;s value, empty where it was not read.</source>
        <translation>watch：先输出 CSV 表头，然后每轮一行：时间及各软元件的值，未读到处留空。</translation>
    </message>
    <message>
        <source>--%1 &apos;%2&apos; is not from %3 to %4</source>
        <translation>--%1“%2”不在 %3 至 %4 之间</translation>
    </message>
    <message>
        <source>--csv and --json exclude each other</source>
        <translation>--csv 和 --json 不能同时使用</translation>
    </message>
    <message>
        <source>Reads and writes an FX-series controller over its programming port, without a display.

Commands:
  read NAME|ADDRESS [COUNT]  read COUNT bytes (default 1, at most 64) at a byte device
                             (X0, Y0, M8, S0, TS0, CS0 ...) or a 4-hex-digit address,
                             or COUNT values at a word device: D0-D8511, the timer
                             and counter values T0-T255, C0-C255
  write NAME|ADDRESS VALUE   write one byte (0-255, or 0x00-0xFF) by its range or its
                             address (write Y0-Y7 255, write 00A0 255), or a word
                             device&apos;s value (write D100 -5)
  on NAME, off NAME          force a bit device on or off (Y3, M100, TS5, T5, C7 ...)
  watch [NAME ...]           read the devices once a second (default Y0 and X0), in as
                             few frames as they allow, and print each change; Ctrl-C
                             ends it, and the counts of the exchanges go to standard
                             error; --interval, --count and --csv change it, and
                             --list FILE watches the rows of a list instead
  probe                      tell what answers at the other end: the speed it answers
                             at, and whether it has the extended commands; writes
                             nothing
  ports                      list the serial ports this machine has, one a line: the
                             device, then what the system knows of it

A read prints each byte in hex and its bits, Y0-Y7 = A5 (10100101), and each value as
its type says, D100 = 1234 (0x04D2). Word values are int16 by default, int32 for
C200-C255; --type sets another. D512-D7999 and D8256-D8511 are FX3U/FX3G only. A write
or force prints ok. With --json each result is one JSON object on a line of its own.

Names are the controller&apos;s own: the special relays M8000-M8511 (read M8000, on M8034;
M8256-M8511 read only, where the controller has the extended commands), a bit of a
word, D100.3 (bit 3 of D100, 0-F; read only: a write would rewrite the whole word),
and a range of devices, D100-D119, M0-M15 or Y0-Y17 (octal), where several are taken
(read, watch).

Exit status: 0 done; 1 the controller or the port failed (the message goes to standard
error, and no result is printed); 2 a bad command line, nothing sent.

Without --port the port is COM1: on Linux the first USB serial adapter (/dev/ttyUSB0,
/dev/ttyACM0), or /dev/ttyS0 when there is none.</source>
        <translation>不需显示器，通过编程口读写 FX 系列控制器。

命令：
  read NAME|ADDRESS [COUNT]  在字节软元件（X0、Y0、M8、S0、TS0、CS0 ...）或 4 位十六进制
                             地址处读 COUNT 个字节（默认 1，最多 64），或在字软元件处读
                             COUNT 个值：D0-D8511，定时器和计数器的当前值 T0-T255、C0-C255
  write NAME|ADDRESS VALUE   按范围或地址写一个字节（0-255 或 0x00-0xFF）（write Y0-Y7 255、
                             write 00A0 255），或写字软元件的值（write D100 -5）
  on NAME, off NAME          强制位软元件为 ON 或 OFF（Y3、M100、TS5、T5、C7 ...）
  watch [NAME ...]           每秒读一次这些软元件（默认 Y0 和 X0），尽量少用帧，打印每次
                             变化；Ctrl-C 结束，各次交换的计数写到标准错误；
                             --interval、--count 和 --csv 可改变它，--list FILE 则改为
                             监视一个列表的各行
  probe                      查明另一端是什么在应答：应答的速度，以及是否有扩展命令；
                             不写任何东西
  ports                      列出本机的串口，每行一个：设备，以及系统对它所知的信息

读取时每个字节打印为十六进制及其各位，Y0-Y7 = A5 (10100101)，每个值按其类型打印，
D100 = 1234 (0x04D2)。字值默认为 int16，C200-C255 为 int32；--type 可另设。D512-D7999 和
D8256-D8511 仅 FX3U/FX3G 有。写入或强制打印 ok。用 --json 时每个结果是单独一行的 JSON 对象。

软元件名即控制器自己的名称：特殊辅助继电器 M8000-M8511（read M8000、on M8034；M8256-M8511
只读，且仅在有扩展命令的控制器上），字的一位 D100.3（D100 的第 3 位，0-F；只读：写入会改写整个字），以及
软元件范围 D100-D119、M0-M15 或 Y0-Y17（八进制），用于取多个软元件之处（read、watch）。

退出状态：0 完成；1 控制器或端口失败（消息写到标准错误，不打印结果）；2 命令行有误，
什么也没有发送。

不给出 --port 时端口为 COM1：在 Linux 上是第一个 USB 串口适配器（/dev/ttyUSB0、
/dev/ttyACM0），没有时为 /dev/ttyS0。</translation>
    </message>
    <message>
        <source>watch: the rows of the list FILE (as the panel&apos;s device monitor saves them), with their labels, units, scales and limits, instead of names.</source>
        <translation>watch：监视列表文件 FILE 的各行（即面板的软元件监视所保存的），连同其标签、单位、比例和限值，代替软元件名。</translation>
    </message>
    <message>
        <source>--interval, --count, --csv and --list are for watch</source>
        <translation>--interval、--count、--csv 和 --list 仅用于 watch</translation>
    </message>
    <message>
        <source>--list gives the devices and their types: no NAME or --type with it</source>
        <translation>--list 已给出软元件及其类型：不能再同时给出 NAME 或 --type</translation>
    </message>
    <message>
        <source>the list &apos;%1&apos; has no rows</source>
        <translation>列表“%1”中没有行</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is one bit of a word: it is read alone</source>
        <translation>“%1”是字的一位：只能单独读取</translation>
    </message>
    <message>
        <source>&apos;%1&apos; names %2 devices: write takes one (write D100 5)</source>
        <translation>“%1”指 %2 个软元件：write 只写一个（write D100 5）</translation>
    </message>
</context>
<context>
    <name>Points</name>
    <message>
        <source>&apos;%1&apos; is no device: a bit device (X0, Y0, M8, S0, TS0, CS0 ...), a word device (D0-D8511, T0-T255, C0-C255), or where a byte is meant a 4-hex-digit address</source>
        <translation>“%1”不是软元件：应为位软元件（X0、Y0、M8、S0、TS0、CS0 ...）、字软元件（D0-D8511、T0-T255、C0-C255），或在指字节处用 4 位十六进制地址</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the type is none of int16, uint16, int32, uint32, float, hex</source>
        <translation>“%1”：类型不是 int16、uint16、int32、uint32、float、hex 之一</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: %2 counts in octal (%3, %4 ...)</source>
        <translation>“%1”：%2 按八进制编号（%3、%4 ...）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is outside %2</source>
        <translation>“%1”超出 %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: a bit device takes no type</source>
        <translation>“%1”：位软元件不带类型</translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds 32 bits: %2 does not fit it (int32, uint32, float, hex)</source>
        <translation>“%1”是 32 位：%2 不适合它（int32、uint32、float、hex）</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: a value of %2 runs past %3, the last of its row</source>
        <translation>“%1”：%2 值超出了该列的最后一个 %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is an address: a point is named by its device (X0, Y0, M8, S0, TS0, CS0, D100, T5, C200)</source>
        <translation>“%1”是地址：点应以软元件命名（X0、Y0、M8、S0、TS0、CS0、D100、T5、C200）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a word device: a byte is named by a bit device (X0, Y0, M8, S0, TS0, CS0 ...) or a 4-hex-digit address</source>
        <translation>“%1”是字软元件：字节应以位软元件（X0、Y0、M8、S0、TS0、CS0 ...）或 4 位十六进制地址命名</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no byte: a byte&apos;s range is eight devices from a multiple of 8 (Y0-Y7, M8-M15, TS0-TS7)</source>
        <translation>“%1”不是字节：字节的范围是从 8 的倍数起的八个软元件（Y0-Y7、M8-M15、TS0-TS7）</translation>
    </message>
    <message>
        <source>%1 takes true, false, 1 or 0</source>
        <translation>%1 只接受 true、false、1 或 0</translation>
    </message>
    <message>
        <source>%1 takes a number of type %2</source>
        <translation>%1 需要 %2 类型的数</translation>
    </message>
    <message>
        <source>a gain, offset or limit is no number</source>
        <translation>增益、偏移或限值不是数</translation>
    </message>
    <message>
        <source>a gain of 0 shows every reading alike</source>
        <translation>增益为 0 会使所有读数显示相同</translation>
    </message>
    <message>
        <source>decimals must be from 0 to %1</source>
        <translation>小数位应为 0 至 %1</translation>
    </message>
    <message>
        <source>a scale, decimals and limits are for numbers, not for a bit</source>
        <translation>比例、小数位和限值只用于数值，不能用于位</translation>
    </message>
    <message>
        <source>a scale, decimals and limits are for numbers, not for hex</source>
        <translation>比例、小数位和限值只用于数值，不能用于 hex</translation>
    </message>
    <message>
        <source>the low limit is above the high limit</source>
        <translation>下限高于上限</translation>
    </message>
    <message>
        <source>%1 takes a number in its units</source>
        <translation>%1 需要一个按其单位的数</translation>
    </message>
    <message>
        <source>%1 is no whole reading of %2 at a gain of %3 and an offset of %4</source>
        <translation>%1 按增益 %3、偏移 %4 换算后不是 %2 的整数读数</translation>
    </message>
    <message>
        <source>%1 %2 below the low limit %3</source>
        <translation>%1 %2 低于下限 %3</translation>
    </message>
    <message>
        <source>%1 %2 above the high limit %3</source>
        <translation>%1 %2 高于上限 %3</translation>
    </message>
    <message>
        <source>%1 %2 within the limits again</source>
        <translation>%1 %2 已回到限值之内</translation>
    </message>
    <message>
        <source>%1 is no number</source>
        <translation>%1 不是数</translation>
    </message>
    <message>
        <source>%1 is no text</source>
        <translation>%1 不是文本</translation>
    </message>
    <message>
        <source>no device</source>
        <translation>没有软元件</translation>
    </message>
    <message>
        <source>unknown type &apos;%1&apos;</source>
        <translation>未知类型“%1”</translation>
    </message>
    <message>
        <source>decimals is no whole number</source>
        <translation>小数位不是整数</translation>
    </message>
    <message>
        <source>no list of devices: %1 at character %2</source>
        <translation>不是软元件列表：第 %2 个字符处%1</translation>
    </message>
    <message>
        <source>no list of devices</source>
        <translation>不是软元件列表</translation>
    </message>
    <message>
        <source>a list of version %1; this program reads version %2</source>
        <translation>版本 %1 的列表；本程序读取版本 %2</translation>
    </message>
    <message>
        <source>row %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>no object</source>
        <translation>不是对象</translation>
    </message>
    <message>
        <source>%1 is read only: the controller forces M%2-M%3 through the base commands, and none above</source>
        <translation>%1 只读：控制器只通过基本命令强制 M%2-M%3，更高的不能强制</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the bit of a word is one hex digit, 0-F (D100.3)</source>
        <translation>“%1”：字的位是一位十六进制数 0-F（D100.3）</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: a bit of a word is named on a data register (D100.3)</source>
        <translation>“%1”：字的位只能用于数据寄存器（D100.3）</translation>
    </message>
    <message>
        <source>%1 is read only: writing one bit of %2 would read and write the whole word, and undo what the program changes in between; write %2 instead</source>
        <translation>%1 只读：写 %2 的一位要读出再写回整个字，会抹掉程序在此期间的改动；请改写 %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: %2</source>
        <translation>“%1”：%2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no range: it runs from a device to a later one of the same kind (D100-D119, M0-M15, Y0-Y17)</source>
        <translation>“%1”不是范围：范围从一个软元件到其后同类的软元件（D100-D119、M0-M15、Y0-Y17）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is %2 rows: a range adds at most %3</source>
        <translation>“%1”有 %2 行：一个范围最多添加 %3 行</translation>
    </message>
    <message>
        <source>ON and OFF texts and an alarm are for a bit, not for a word</source>
        <translation>ON、OFF 文字和报警只用于位，不用于字</translation>
    </message>
    <message>
        <source>alarm is none of on, off, none</source>
        <translation>alarm 不是 on、off、none 之一</translation>
    </message>
    <message>
        <source>%1 %2: alarm</source>
        <translation>%1 %2：报警</translation>
    </message>
    <message>
        <source>%1 %2: alarm cleared</source>
        <translation>%1 %2：报警解除</translation>
    </message>
    <message>
        <source>trend is no object</source>
        <translation>trend 不是对象</translation>
    </message>
    <message>
        <source>trend axis is neither left nor right</source>
        <translation>trend 的 axis 既不是 left 也不是 right</translation>
    </message>
    <message>
        <source>trend colour is no #rrggbb</source>
        <translation>trend 的 colour 不是 #rrggbb</translation>
    </message>
    <message>
        <source>trend hidden is neither true nor false</source>
        <translation>trend 的 hidden 既不是 true 也不是 false</translation>
    </message>
</context>
</TS>
