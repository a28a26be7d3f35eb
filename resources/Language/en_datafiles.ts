<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgSaveMsg</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>正在保存中，请稍等……</source>
        <translation>Are preserved, please wait...</translation>
    </message>
    <message>
        <source>  保存  </source>
        <translation>Save</translation>
    </message>
    <message>
        <source> 不保存 </source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>返回实验</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>您本次实验没有采集数据，是否退出？</source>
        <translation>No data was collected in this test. Quit?</translation>
    </message>
    <message>
        <source>保存文件失败！</source>
        <translation>Failed to save the file!</translation>
    </message>
    <message>
        <source>是否确认不保存?选择确定将会结束实验！</source>
        <translation>Really not save? OK ends the test!</translation>
    </message>
    <message>
        <source>文件已保存成功，正在写入磁盘中……</source>
        <translation>File saved, writing to the disk...</translation>
    </message>
    <message>
        <source>文件已保存%1%</source>
        <translation>File saved %1%</translation>
    </message>
    <message>
        <source>保存成功!</source>
        <translation>Saved!</translation>
    </message>
    <message>
        <source>文件保存成功，正在写入磁盘</source>
        <translation>File saved, writing to the disk</translation>
    </message>
    <message>
        <source>文件保存成功，正在写入磁盘中</source>
        <translation>File saved, writing to the disk</translation>
    </message>
</context>
<context>
    <name>CDlgSaveFile</name>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>请在下面输入保存文件的名称：</source>
        <translation>Please enter the name:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输入为空，请重新输入！</source>
        <translation>The input is empty, please enter again!</translation>
    </message>
    <message>
        <source>文件已存在，请重新输入！</source>
        <translation>The file already exists, please enter again!</translation>
    </message>
    <message>
        <source>文件名无效，请重新输入！</source>
        <translation>Invalid file name, please enter again!</translation>
    </message>
</context>
</TS>
