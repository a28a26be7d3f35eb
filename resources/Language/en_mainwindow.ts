<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Dialog</name>
    <message>
        <source>VOK-ZEP</source>
        <translation>VOK-ZEP</translation>
    </message>
    <message>
        <source>桩号:
管数:
桩长:
桩径:
始测深度:
测试日期：</source>
        <translation>Pile ID:
Pile Number:
Pile Length:
Pile Diameter:
Start Depth:
Test Time:</translation>
    </message>
    <message>
        <source>文
件
基
本
参
数</source>
        <translation>IN
FO</translation>
    </message>
    <message>
        <source>深度:20.00m</source>
        <translation>H:20.00m</translation>
    </message>
    <message>
        <source>无线绞车</source>
        <translation>Winch</translation>
    </message>
    <message>
        <source>上传信息提示栏(您可以点击波列图右侧的刻度条来关闭或打开此提示框)...</source>
        <translation>Upload the information bar...</translation>
    </message>
    <message>
        <source>湿孔(&amp;K)</source>
        <translation>Wet(&amp;K)</translation>
    </message>
    <message>
        <source>漏点高度(m): </source>
        <translation>Leak Depth(m)   : </translation>
    </message>
    <message>
        <source>当前高度(m): </source>
        <translation>Current Depth(m): </translation>
    </message>
    <message>
        <source>提升↑</source>
        <translation>Up↑</translation>
    </message>
    <message>
        <source>单左(&amp;L)</source>
        <translation>&amp;Left</translation>
    </message>
    <message>
        <source>停止(&amp;X)</source>
        <translation>Stop(&amp;X)</translation>
    </message>
    <message>
        <source>双边(&amp;D)</source>
        <translation>Both(&amp;D)</translation>
    </message>
    <message>
        <source>下降↓</source>
        <translation>DN↓</translation>
    </message>
    <message>
        <source>单右(&amp;R)</source>
        <translation>&amp;Right</translation>
    </message>
    <message>
        <source>紧急提升(&amp;E)</source>
        <translation>&amp;Emerg lift</translation>
    </message>
    <message>
        <source>1速度
12m/min</source>
        <translation>1V
12m/min</translation>
    </message>
    <message>
        <source>2速度
12m/min</source>
        <translation>2V
12m/min</translation>
    </message>
    <message>
        <source>清零(&amp;Q)</source>
        <translation>Clear(&amp;Q)</translation>
    </message>
    <message>
        <source>前翻</source>
        <translation>Page
Up</translation>
    </message>
    <message>
        <source>后翻</source>
        <translation>Page
Down</translation>
    </message>
    <message>
        <source>设置(&amp;C)</source>
        <translation>Set(&amp;C)</translation>
    </message>
    <message>
        <source>采样(&amp;S)</source>
        <translation>Sample(&amp;S)</translation>
    </message>
    <message>
        <source>移点(&amp;M)</source>
        <translation>Move(&amp;M)</translation>
    </message>
    <message>
        <source>新存(&amp;N)</source>
        <translation>New(&amp;N)</translation>
    </message>
    <message>
        <source>模式(&amp;Q)</source>
        <translation>Mode(&amp;Q)</translation>
    </message>
    <message>
        <source>调整(&amp;T)</source>
        <translation>Adjust(&amp;T)</translation>
    </message>
    <message>
        <source>标定(&amp;B)</source>
        <translation>Fit-V(&amp;B)</translation>
    </message>
    <message>
        <source>自动(&amp;Z)</source>
        <translation>Auto(&amp;Z)</translation>
    </message>
    <message>
        <source>分析(&amp;F)</source>
        <translation>Analyze(&amp;F)</translation>
    </message>
    <message>
        <source>文件(&amp;O)</source>
        <translation>File(&amp;O)</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>提升
修正</source>
        <translation>Raise
Amend</translation>
    </message>
</context>
<context>
    <name>CDlgMain</name>
    <message>
        <source>VOK-ZEP-veroridevu</source>
        <translation>VOK-ZEP Ultrasonic Sampling Software</translation>
    </message>
    <message>
        <source> [绞车模拟器]</source>
        <translation> [winch simulator]</translation>
    </message>
    <message>
        <source> [文件信号源]</source>
        <translation> [File signal source]</translation>
    </message>
    <message>
        <source>新存(&amp;N)</source>
        <translation>New(&amp;N)</translation>
    </message>
    <message>
        <source>采样(&amp;S)</source>
        <translation>Sample(&amp;S)</translation>
    </message>
    <message>
        <source>暂停(&amp;P)</source>
        <translation>Pause(&amp;P)</translation>
    </message>
    <message>
        <source>移点(&amp;M)</source>
        <translation>Move(&amp;M)</translation>
    </message>
    <message>
        <source>重采(&amp;R)</source>
        <translation>Resample(&amp;R)</translation>
    </message>
    <message>
        <source>测试完成(&amp;W)</source>
        <translation>Test(&amp;W)
Finish</translation>
    </message>
    <message>
        <source>自动(&amp;Z)</source>
        <translation>Auto(&amp;Z)</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>湿孔(&amp;K)</source>
        <translation>Wet hole(&amp;K)</translation>
    </message>
    <message>
        <source>干孔(&amp;K)</source>
        <translation>Dry hole(&amp;K)</translation>
    </message>
    <message>
        <source>深度%1米</source>
        <translation>H%1m</translation>
    </message>
    <message>
        <source>已测%1米</source>
        <translation>C%1m</translation>
    </message>
    <message>
        <source>采集已断开</source>
        <translation>Sample Dis.</translation>
    </message>
    <message>
        <source>采集器的应答无法读取，绞车已停止。
已采集的测点仍保留，可按【测试完成】保存。</source>
        <translation>The answers of the acquisition unit cannot be read; the winch was stopped.
The points taken so far are kept: press [Test Finish] to save them.</translation>
    </message>
    <message>
        <source>  工程名称:%1
  文件名:%2
  孔号:%3
  孔深(m):%4
  孔径(mm):%5
  测试日期:%6</source>
        <translation>  Project Name:%1
  File Name:%2
  Hole ID:%3
  Hole Depth(m):%4
  Hole Dia.(mm):%5
  Test Date:%6</translation>
    </message>
    <message>
        <source>关闭文件(&amp;G)</source>
        <translation>Close
File(&amp;G)</translation>
    </message>
    <message>
        <source>关闭(&amp;G)</source>
        <translation>Close(&amp;G)</translation>
    </message>
    <message>
        <source>完成(&amp;W)</source>
        <translation>Finish(&amp;W)</translation>
    </message>
</context>
</TS>
