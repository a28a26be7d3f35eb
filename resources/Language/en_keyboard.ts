<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>keyboard</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>加载错误</source>
        <translation>Load error</translation>
    </message>
    <message>
        <source>无法加载字符编码库文件%1
请检查文件是否有效！</source>
        <translation>Unable to load a character encoding
library file %1, please check the file is valid!</translation>
    </message>
</context>
<context>
    <name>bigKeyboard</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>加载错误</source>
        <translation>Load error</translation>
    </message>
    <message>
        <source>无法加载字符编码库文件%1
请检查文件是否有效！</source>
        <translation>Unable to load a character encoding
library file %1, please check the file is valid!</translation>
    </message>
</context>
</TS>
