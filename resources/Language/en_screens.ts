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
</TS>
