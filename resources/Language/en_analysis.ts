<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Widget</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>←
清除</source>
        <translation>Clc</translation>
    </message>
    <message>
        <source>1背景
去噪</source>
        <translation>1Back
Cut</translation>
    </message>
    <message>
        <source>2自动
追踪</source>
        <translation>2AI
Trace</translation>
    </message>
    <message>
        <source>3局部
追踪</source>
        <translation>3Loc
Trace</translation>
    </message>
    <message>
        <source>4手工
追踪</source>
        <translation>4Man
Trace</translation>
    </message>
    <message>
        <source>5噪音
压制</source>
        <translation>5NS</translation>
    </message>
    <message>
        <source>6计算
分析</source>
        <translation>6Cal
Analy</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>oDat</translation>
    </message>
    <message>
        <source>处理</source>
        <translation>pDat</translation>
    </message>
    <message>
        <source>振幅+</source>
        <translation>Amp+</translation>
    </message>
    <message>
        <source>上翻↑</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>振幅-</source>
        <translation>Amp-</translation>
    </message>
    <message>
        <source>下翻↓</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>正在分析中，请稍等...</source>
        <translation>Analyzing...</translation>
    </message>
    <message>
        <source>文件格式错误!</source>
        <translation>File format error!</translation>
    </message>
    <message>
        <source>文件格式错误！</source>
        <translation>File format error!</translation>
    </message>
    <message>
        <source>成孔检测文件(*.LMS *.LMO *.LMD)</source>
        <translation>Filename(*.LMS *.LMO *.LMD)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>深度：</source>
        <translation>Depth: </translation>
    </message>
    <message>
        <source>孔径：</source>
        <translation>Aperture: </translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>文件基本参数</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>工程名称</source>
        <translation>Project Name</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>孔号</source>
        <translation>Hole ID</translation>
    </message>
    <message>
        <source>孔深</source>
        <translation>Hole Depth</translation>
    </message>
    <message>
        <source>孔径</source>
        <translation>Hole Dia.</translation>
    </message>
</context>
</TS>
