<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgMain</name>
    <message>
        <source>绞车已断开，命令未发送</source>
        <translation>Winch disconnected; the command was not sent</translation>
    </message>
</context>
<context>
    <name>CWaveShow</name>
    <message>
        <source>声时(us):%1</source>
        <translation>Time(us):%1</translation>
    </message>
    <message>
        <source>Vpp(mv):%1 Vamax:0.00,Vamin:0.00
波幅(dB):%3
跨距(mm):%4
增益:%5</source>
        <translation>Vpp(mv):%1 Vamax:0.00,Vamin:0.00
Amp(dB):%3
Span(mm):%4
Gain:%5</translation>
    </message>
    <message>
        <source>Vpp(mv):%1 Vamax:%2,Vamin:%3
波幅(dB):%4
跨距(mm):%5
增益:%6</source>
        <translation>Vpp(mv):%1 Vamax:%2,Vamin:%3
Amp(dB):%4
Span(mm):%5
Gain:%6</translation>
    </message>
    <message>
        <source>方位角(°):%1;</source>
        <translation>Azimuth(°):%1;</translation>
    </message>
    <message>
        <source>深度(m):%1;</source>
        <translation>Depth(m):%1;</translation>
    </message>
    <message>
        <source>声时(us):%1
波幅(mv):%2
声速(km/s):%3
</source>
        <translation>Time(us):%1
Amp(mv):%2
Vel(km/s):%3
</translation>
    </message>
</context>
</TS>
