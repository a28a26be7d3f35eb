<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgSection</name>
    <message>
        <source>剖面选择</source>
        <translation>Section Select</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CDlgWaitProgress</name>
    <message>
        <source>等待</source>
        <translation>Wait</translation>
    </message>
</context>
</TS>
