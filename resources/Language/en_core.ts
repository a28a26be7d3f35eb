<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>打印失败，请您在设置界面勾选打印PDF报告！</source>
        <translation>Printing failed, please tick Print PDF report in the settings!</translation>
    </message>
    <message>
        <source>打印失败，报告文件的扩展名错误！</source>
        <translation>Printing failed, the report file has a wrong extension!</translation>
    </message>
    <message>
        <source>打印失败，没找到打印机！</source>
        <translation>Printing failed, no printer found!</translation>
    </message>
    <message>
        <source>打印失败，没找到对应的PDF报告文件！</source>
        <translation>Printing failed, the PDF report file was not found!</translation>
    </message>
    <message>
        <source>打印失败，无法生成打印数据！</source>
        <translation>Printing failed, the report could not be rendered for the printer!</translation>
    </message>
    <message>
        <source>打印失败，打印机没有响应！</source>
        <translation>Printing failed, the printer did not take the job!</translation>
    </message>
    <message>
        <source>打印完成！</source>
        <translation>Printing complete!</translation>
    </message>
    <message>
        <source>报告 %1 已打印，其附页报告 %2 未打印：%3</source>
        <translation>Report %1 printed; its companion report %2 did not print: %3</translation>
    </message>
    <message>
        <source>报告 %1 未打印：%2
其附页报告 %3 已打印</source>
        <translation>Report %1 did not print: %2
Its companion report %3 printed</translation>
    </message>
    <message>
        <source>Korvanta</source>
        <translation>Korvanta</translation>
    </message>
    <message>
        <source>1#</source>
        <translation>1#</translation>
    </message>
    <message>
        <source>自动判读</source>
        <translation>Auto Judge</translation>
    </message>
    <message>
        <source>公路</source>
        <translation>Highway</translation>
    </message>
    <message>
        <source>发射</source>
        <translation>Transmit</translation>
    </message>
    <message>
        <source>接收1</source>
        <translation>Receive 1</translation>
    </message>
    <message>
        <source>接收2</source>
        <translation>Receive 2</translation>
    </message>
    <message>
        <source>接收3</source>
        <translation>Receive 3</translation>
    </message>
    <message>
        <source>管1</source>
        <translation>Pipe 1</translation>
    </message>
    <message>
        <source>管2</source>
        <translation>Pipe 2</translation>
    </message>
    <message>
        <source>管3</source>
        <translation>Pipe 3</translation>
    </message>
    <message>
        <source>管4</source>
        <translation>Pipe 4</translation>
    </message>
    <message>
        <source>无线自动提升</source>
        <translation>Wireless</translation>
    </message>
    <message>
        <source>自动提升</source>
        <translation>Auto-Raise</translation>
    </message>
    <message>
        <source>手动提升</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>手动(4s/m)</source>
        <translation>Manual(4s/m)</translation>
    </message>
    <message>
        <source>手动(6s/m)</source>
        <translation>Manual(6s/m)</translation>
    </message>
    <message>
        <source>模拟提升</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>testINIFile
检测由于某些异常或修改配置文件后没有更新配置文件版本号的原因，造成程序一启动就出现读取配置文件错误而一直不能进入程序</source>
        <translation>testINIFile
Guard against a parameter file that cannot be read after a change without a new version number, which would keep the program from starting</translation>
    </message>
</context>
<context>
    <name>CDlgMain</name>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>确定要退出吗?</source>
        <translation>Sure you want to exit?</translation>
    </message>
</context>
</TS>
