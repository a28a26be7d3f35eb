<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>FileNames</name>
    <message>
        <source>%1不能为空，请重新输入！</source>
        <translation>%1 must not be empty; please enter it again!</translation>
    </message>
    <message>
        <source>%1不能含有“/”或“\”，请重新输入！</source>
        <translation>%1 must not contain &quot;/&quot; or &quot;\&quot;; please enter it again!</translation>
    </message>
    <message>
        <source>%1不能含有控制字符，请重新输入！</source>
        <translation>%1 must not contain control characters; please enter it again!</translation>
    </message>
    <message>
        <source>%1不能含有 : * ? &quot; &lt; &gt; | ，请重新输入！</source>
        <translation>%1 must not contain : * ? &quot; &lt; &gt; |; please enter it again!</translation>
    </message>
    <message>
        <source>%1不能以“.”开头，请重新输入！</source>
        <translation>%1 must not begin with &quot;.&quot;; please enter it again!</translation>
    </message>
    <message>
        <source>%1不能以“.”或空格结尾，请重新输入！</source>
        <translation>%1 must not end with &quot;.&quot; or a blank; please enter it again!</translation>
    </message>
    <message>
        <source>%1太长（最多%2字节，一个汉字占3字节），请重新输入！</source>
        <translation>%1 is too long (at most %2 bytes; a Chinese character takes 3); please enter it again!</translation>
    </message>
    <message>
        <source>%1不能是设备名（CON、PRN、AUX、NUL、CONIN$、CONOUT$、CLOCK$、COM0～COM9、LPT0～LPT9、COM¹～COM³、LPT¹～LPT³），请重新输入！</source>
        <translation>%1 must not be a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, CLOCK$, COM0 to COM9, LPT0 to LPT9, COM¹ to COM³, LPT¹ to LPT³); please enter it again!</translation>
    </message>
</context>
<context>
    <name>CDlgMain</name>
    <message>
        <source>桩号</source>
        <translation>Pile ID</translation>
    </message>
    <message>
        <source>工程路径无效，请在设置中修改工程路径！</source>
        <translation>The project folder is not valid; please change it in the settings!</translation>
    </message>
</context>
</TS>
