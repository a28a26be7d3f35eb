<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgWinchDebug</name>
    <message>
        <source>老化测试</source>
        <translation>Burn-in Test</translation>
    </message>
    <message>
        <source>自动升降的开始深度(m):</source>
        <translation>Start depth of auto lift(m):</translation>
    </message>
    <message>
        <source>自动升降的终止深度(m):</source>
        <translation>End   depth of auto lift(m):</translation>
    </message>
    <message>
        <source>差速匹配触发上限:</source>
        <translation>Dif. matching trigger upper limit:</translation>
    </message>
    <message>
        <source>差速匹配触发下限:</source>
        <translation>Dif. matching trigger lower limit:</translation>
    </message>
    <message>
        <source>差速匹配速度调整值:</source>
        <translation>Dif. matching adjust-V value:</translation>
    </message>
    <message>
        <source>调试模式</source>
        <translation>Debugging mode</translation>
    </message>
    <message>
        <source>探头触底加速度触发值:</source>
        <translation>Tribe bot-out acc. trigger value:</translation>
    </message>
    <message>
        <source>探头触底角速度触发值:</source>
        <translation>Tribe bot-out angle-v. trigger value:</translation>
    </message>
    <message>
        <source>探头触底倾角触发值:</source>
        <translation>Tribe bot-out dip trigger value:</translation>
    </message>
    <message>
        <source>启用触顶限位开关1</source>
        <translation>Enable the touch top limit switch 1</translation>
    </message>
    <message>
        <source>启用触顶限位开关2</source>
        <translation>Enable the touch top limit switch 2</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
