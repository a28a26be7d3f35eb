<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgParaAdjust</name>
    <message>
        <source>参数调整</source>
        <translation>Adjust Parameter</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>进场噪声调整</source>
        <translation>Noise Adjustment</translation>
    </message>
    <message>
        <source>触发延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>孔径修正</source>
        <translation>Hole Dia. Amend</translation>
    </message>
    <message>
        <source>修正方向</source>
        <translation>Amend Direction</translation>
    </message>
    <message>
        <source>修正距离</source>
        <translation>Amend Len.</translation>
    </message>
    <message>
        <source>声速</source>
        <translation>W-S</translation>
    </message>
    <message>
        <source>测湿孔</source>
        <translation>Wet Hole</translation>
    </message>
    <message>
        <source>测干孔</source>
        <translation>Dry Hole</translation>
    </message>
    <message>
        <source>声速(km/s)</source>
        <translation>W-S(km/s)</translation>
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
        <source>面1-2</source>
        <translation>Side1-2</translation>
    </message>
    <message>
        <source>面1-3</source>
        <translation>Side1-3</translation>
    </message>
    <message>
        <source>面1-4</source>
        <translation>Side1-4</translation>
    </message>
    <message>
        <source>面2-3</source>
        <translation>Side2-3</translation>
    </message>
    <message>
        <source>面2-4</source>
        <translation>Side2-4</translation>
    </message>
    <message>
        <source>面3-4</source>
        <translation>Side3-4</translation>
    </message>
    <message>
        <source>面%1</source>
        <translation>Side %1</translation>
    </message>
    <message>
        <source>剖面X的增益</source>
        <translation>Side-X Gain</translation>
    </message>
    <message>
        <source>剖面X'的增益</source>
        <translation>Side-X' Gain</translation>
    </message>
    <message>
        <source>剖面Y的增益</source>
        <translation>Side-Y Gain</translation>
    </message>
    <message>
        <source>剖面Y'的增益</source>
        <translation>Side-Y' Gain</translation>
    </message>
    <message>
        <source>剖面X的噪声档</source>
        <translation>Side X</translation>
    </message>
    <message>
        <source>剖面X'的噪声档</source>
        <translation>Side X'</translation>
    </message>
    <message>
        <source>剖面Y的噪声档</source>
        <translation>Side Y</translation>
    </message>
    <message>
        <source>剖面Y'的噪声档</source>
        <translation>Side Y'</translation>
    </message>
    <message>
        <source>剖面X的延时</source>
        <translation>Side-X Delay</translation>
    </message>
    <message>
        <source>剖面X'的延时</source>
        <translation>Side-X' Delay</translation>
    </message>
    <message>
        <source>剖面Y的延时</source>
        <translation>Side-Y Delay</translation>
    </message>
    <message>
        <source>剖面Y'的延时</source>
        <translation>Side-Y' Delay</translation>
    </message>
    <message>
        <source>修正距离(mm)</source>
        <translation>Amend Len.(mm)</translation>
    </message>
    <message>
        <source>修改失败,当前采集间隔下,最小可设置的负延迟为-%1</source>
        <translation>Modify the failure, the current acquisition interval, the minimum set of negative delay to %1</translation>
    </message>
    <message>
        <source>修改失败,当前采集间隔和采样长度下,最大可设置的延迟为%1！</source>
        <translation>Modified failure, the current acquisition interval, the maximum delay of - %1 set</translation>
    </message>
    <message>
        <source>修改失败,最大可设置的修正距离为%1！</source>
        <translation>Modify the failure, the biggest the fixed distance can be set for %1!</translation>
    </message>
</context>
<context>
    <name>CDlgModal</name>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>波形波列显示选择</source>
        <translation>The display kind of wave pattern and waterfall wave</translation>
    </message>
    <message>
        <source>波形</source>
        <translation>Wave Pattern</translation>
    </message>
    <message>
        <source>波列</source>
        <translation>Waterfall Wave</translation>
    </message>
    <message>
        <source>波形显示方式</source>
        <translation>Wave disp</translation>
    </message>
    <message>
        <source>显示点数:</source>
        <translation>Show point</translation>
    </message>
    <message>
        <source>全点</source>
        <translation>All-Point</translation>
    </message>
    <message>
        <source>波形增强</source>
        <translation> Wave 
Magnify</translation>
    </message>
    <message>
        <source>泥浆密度补偿</source>
        <translation>Mud Density
Compensation</translation>
    </message>
    <message>
        <source>波列显示方式</source>
        <translation>The display kind of waterfall wave</translation>
    </message>
    <message>
        <source>点划线</source>
        <translation>Spot Lineation</translation>
    </message>
    <message>
        <source>微缩波形</source>
        <translation>Miniature Wave</translation>
    </message>
    <message>
        <source>灰度影像图</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>彩色影像图</source>
        <translation>Colorized</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>剖面查看选择</source>
        <translation>Section Select</translation>
    </message>
    <message>
        <source>更新上传信息</source>
        <translation>Update uplod info</translation>
    </message>
    <message>
        <source>拍照上传</source>
        <translation>Take picture</translation>
    </message>
    <message>
        <source>更新GPS</source>
        <translation>Update GPS</translation>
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
        <source>波形显示点数</source>
        <translation>Wave disp point</translation>
    </message>
    <message>
        <source>请在波形和波列两种方式中至少选择一种进行显示！</source>
        <translation>In waveform and wave train, please select at least one in two ways!</translation>
    </message>
</context>
</TS>
