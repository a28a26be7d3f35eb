<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgMain</name>
    <message>
        <source>dlgFileName文件名（%1）!</source>
        <translation>dlgFileName file name (%1)!</translation>
    </message>
    <message>
        <source>内存不足，无法为本次测试分配数据空间，测试未开始！</source>
        <translation>Not enough memory for the data of this test; the test did not start!</translation>
    </message>
    <message>
        <source>始测深度或移距超出设置范围（深度0-200m，移距10-500mm），请在设置中修改后再测试！</source>
        <translation>Start depth or move step is out of range (depth 0-200 m, step 10-500 mm); please change the settings first!</translation>
    </message>
    <message>
        <source>您当前实验的桩号没有修改，是否继续该实验？</source>
        <translation>Your current experimental pile id did not change, whether to continue the experiment?</translation>
    </message>
    <message>
        <source>文件已存在，请重新输入！</source>
        <translation>File already exists, please re-entry!</translation>
    </message>
    <message>
        <source>桩号不能为空，也不能含有 / \ : * ? &quot; &lt; &gt; | 、“..”或控制字符，请重新输入！</source>
        <translation>The pile ID must not be empty and must not contain / \ : * ? &quot; &lt; &gt; |, &quot;..&quot; or control characters; please enter it again!</translation>
    </message>
    <message>
        <source>确定要关闭文件?</source>
        <translation>Sure you want to close the file?</translation>
    </message>
    <message>
        <source>加载文件失败!</source>
        <translation>Failed to load the file!</translation>
    </message>
    <message>
        <source>请等待数据上传的完成......
上传进度信息:</source>
        <translation>Please wait for the upload to finish......
Upload progress:</translation>
    </message>
    <message>
        <source>请等待缓存数据保存的完成......
缓存进度信息:</source>
        <translation>Please wait for the cache to be saved......
Cache progress:</translation>
    </message>
    <message>
        <source>;</source>
        <translation>;</translation>
    </message>
    <message>
        <source>当前探头不平衡
【取消】:继续实验       【确定】:自动调平</source>
        <translation>Current probe imbalance
[Cancel]: continue the experiment        [OK]: automatic leveling</translation>
    </message>
    <message>
        <source>当前绞车线缆深度已经小于等于0，是否继续上升?</source>
        <translation>The current winch cable depth &lt;= 0, will it continue to rise?</translation>
    </message>
    <message>
        <source>急停状态</source>
        <translation>Urgent Stop</translation>
    </message>
    <message>
        <source>探头已经到顶,自动停止</source>
        <translation>Probe has reached the top and is auto stopped</translation>
    </message>
    <message>
        <source>探头已经触底
[探头倾角:%1,%2]</source>
        <translation>The be has bottomed
[probe dip:%1,%2]</translation>
    </message>
    <message>
        <source>无线绞车</source>
        <translation>Winch</translation>
    </message>
    <message>
        <source>电机发生堵转,自动停止</source>
        <translation>Motor is blocked and auto stop</translation>
    </message>
    <message>
        <source>电机堵转</source>
        <translation>stalling</translation>
    </message>
    <message>
        <source>确定将绞车线缆清零？
（建议在绞车线缆全部收回时进行清零操作）</source>
        <translation>Make sure to zero the winch cable?
(It is recommended to clear up when all winch cables are withdrawn)</translation>
    </message>
    <message>
        <source>紧急提升过程,会加速提升探头(采集的数据无效或不进行数据采集)，确定进行紧急提升?</source>
        <translation>The emergency lifting process will accelerate the probe lifting (the data collected is invalid or the data collection is not collected) to confirm the emergency lifting?</translation>
    </message>
    <message>
        <source>绞车已断开</source>
        <translation>Winch Dis.</translation>
    </message>
    <message>
        <source>绞车收放线速度</source>
        <translation>Wch reline speed 1</translation>
    </message>
    <message>
        <source>绞车收放线速度2</source>
        <translation>Wch reline speed 2</translation>
    </message>
    <message>
        <source>请检查触顶限位开关是否正常，已经下放但【限位开关%1】还处于闭合状态</source>
        <translation>Please check whether the touch top limit switch is normal. It has been lowered but [limit switch-%1] is still closed</translation>
    </message>
    <message>
        <source>连接已断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>速度(&amp;V)</source>
        <translation>&amp;V</translation>
    </message>
    <message>
        <source>速度2</source>
        <translation>V2</translation>
    </message>
    <message>
        <source>出现漏点！当前高度：%1cm， 漏点高度：%2cm，请点击重采按钮！</source>
        <translation>Appear funnelled!The current height: %1cm, funnelled height: %2cm, please click on the resample button!</translation>
    </message>
    <message>
        <source>自动提升</source>
        <translation>Auto-Raise</translation>
    </message>
    <message>
        <source>无线自动提升</source>
        <translation>Wireless</translation>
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
        <source>线缆长度</source>
        <translation>Cable len.</translation>
    </message>
    <message>
        <source>完成(&amp;B)</source>
        <translation>Finish(&amp;B)</translation>
    </message>
    <message>
        <source>标定(&amp;B)</source>
        <translation>Fit-V(&amp;B)</translation>
    </message>
    <message>
        <source>请提升探头回到漏点高度，补采后再继续下放</source>
        <translation>Lift the probe back to the leak depth; once it is sampled, lower it again.</translation>
    </message>
    <message>
        <source>请下放探头回到漏点高度，补采后再继续提升</source>
        <translation>Lower the probe back to the leak depth; once it is sampled, lift it again.</translation>
    </message>
</context>
<context>
    <name>CDlgLeak</name>
    <message>
        <source>出现漏点</source>
        <translation>A funnelled</translation>
    </message>
    <message>
        <source>漏点高度(m)</source>
        <translation>Funnelled Height(m)</translation>
    </message>
    <message>
        <source>当前高度(m)</source>
        <translation>Current Height(m)</translation>
    </message>
</context>
<context>
    <name>CDlgReSample</name>
    <message>
        <source>重采</source>
        <translation>Resample</translation>
    </message>
    <message>
        <source>当前高度(cm):</source>
        <translation>Current Depth(cm):</translation>
    </message>
    <message>
        <source>重采高度(cm):</source>
        <translation>Resample Depth(cm):</translation>
    </message>
    <message>
        <source>重采高度</source>
        <translation>Resample Depth</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请输入合法重采高度，高度应在%1cm-%2cm范围内</source>
        <translation>Please enter the legal heavy mining height, height should be within the scope of %1cm - %2cm</translation>
    </message>
    <message>
        <source>请输入合法重采高度，高度应为移距%1mm的整倍数</source>
        <translation>Please enter the legal heavy mining height, height should be a multiple of that of the shift %1mm</translation>
    </message>
</context>
<context>
    <name>CDlgCalibrate</name>
    <message>
        <source>标定</source>
        <translation>Fit-V</translation>
    </message>
    <message>
        <source>孔径(mm):</source>
        <translation>Hole Dia(mm):</translation>
    </message>
    <message>
        <source>孔径</source>
        <translation>Hole Diameter</translation>
    </message>
    <message>
        <source>面X跨距(mm):</source>
        <translation>X Span(mm):</translation>
    </message>
    <message>
        <source>面X'跨距(mm):</source>
        <translation>X' Span(mm):</translation>
    </message>
    <message>
        <source>面Y跨距(mm):</source>
        <translation>Y Span(mm):</translation>
    </message>
    <message>
        <source>面Y'跨距(mm):</source>
        <translation>Y' Span(mm):</translation>
    </message>
    <message>
        <source>泥浆声速(km/s):</source>
        <translation>W-V(km/s):</translation>
    </message>
    <message>
        <source>重新标定</source>
        <translation>Reback Fit-V</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>标定参数</source>
        <translation>Fit-V Param</translation>
    </message>
    <message>
        <source>标定结果</source>
        <translation>Fit-V Result</translation>
    </message>
    <message>
        <source>更新标定结果</source>
        <translation>Update Fit Result</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> 不在 0.3-10km/s 范围内,请重新标定</source>
        <translation>Beyond the scope [0.3-10]km/s, please again.</translation>
    </message>
    <message>
        <source>标定结果不在 0.3-10km/s 范围内，泥浆声速未保存</source>
        <translation>The fit result is beyond the scope [0.3-10]km/s: W-V was not saved.</translation>
    </message>
</context>
<context>
    <name>CDlgWheelDiameterAmendInRunning</name>
    <message>
        <source>提升修正</source>
        <translation>Wheel correction</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>计数深度(m): %1</source>
        <translation>Counted depth(m): %1</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>分析</source>
        <translation>Analyze</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>数据文件: %1
大小: %2 字节</source>
        <translation>Data file: %1
Size: %2 bytes</translation>
    </message>
</context>
</TS>
