<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgProgress</name>
    <message>
        <source>正在导出文件：/dev/sda1/%1/%2</source>
        <translation>Is the export file:/dev/sda1/%1/%2</translation>
    </message>
    <message>
        <source>正在导出工程：/dev/sda1/%1</source>
        <translation>Is the export file:/dev/sda1/%1</translation>
    </message>
    <message>
        <source>正在导出ExportAFile LMD文件：/dev/sda1/%1/%2</source>
        <translation>Export LMD file /dev/sda1/%1/%2</translation>
    </message>
    <message>
        <source>正在导出ExportAllFile LMD文件：/dev/sda1/%1/%2</source>
        <translation>Export LMD files: /dev/sda1/%1/%2</translation>
    </message>
    <message>
        <source>正在导出ExportAPro LMD文件：/dev/sda1/%1/%2</source>
        <translation>Export LMD file: /dev/sda1/%1/%2</translation>
    </message>
    <message>
        <source>桩文件 %1 已存在，确定要重新导出吗？</source>
        <translation>File %1 already exists, sure you want to export?</translation>
    </message>
    <message>
        <source>工程 %1 已存在，确定要重新导出吗？</source>
        <translation>Project %1 already exists, sure you want to export?</translation>
    </message>
    <message>
        <source>导出完成！</source>
        <translation>Export to complete!</translation>
    </message>
    <message>
        <source>导出完成</source>
        <translation>Export to complete</translation>
    </message>
    <message>
        <source>导出数据失败, 找不到设备!</source>
        <translation>Export data failure, can't find the equipment!</translation>
    </message>
    <message>
        <source>导出数据失败, 以下文件未导出:
%1</source>
        <translation>Export data failure, these files were not exported:
%1</translation>
    </message>
</context>
<context>
    <name>CDlgExportFile</name>
    <message>
        <source>删除失败！</source>
        <translation>Delete failed!</translation>
    </message>
</context>
</TS>
