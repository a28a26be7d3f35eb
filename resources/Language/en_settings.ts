<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgSet</name>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Basic Info</translation>
    </message>
    <message>
        <source>孔信息</source>
        <translation>Hole Info</translation>
    </message>
    <message>
        <source>管位图</source>
        <translation>Pipe Picture</translation>
    </message>
    <message>
        <source>剖面信息</source>
        <translation>Section Info</translation>
    </message>
    <message>
        <source>基本参数</source>
        <translation>Basic Para</translation>
    </message>
    <message>
        <source>滤波参数</source>
        <translation>Filter Para</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>Version Info</translation>
    </message>
    <message>
        <source>屏幕</source>
        <translation>Screen Light</translation>
    </message>
    <message>
        <source>工程名称：</source>
        <translation>Project Name:</translation>
    </message>
    <message>
        <source>工程路径：</source>
        <translation>Project Path:</translation>
    </message>
    <message>
        <source>检测单位：</source>
        <translation>Test Unit:</translation>
    </message>
    <message>
        <source>施工单位：</source>
        <translation>Construction Unit:</translation>
    </message>
    <message>
        <source>检测人员：</source>
        <translation>Test Personnel:</translation>
    </message>
    <message>
        <source>孔  号  ：</source>
        <translation>Hole Number:</translation>
    </message>
    <message>
        <source>孔深(m) ：</source>
        <translation>Hole Depth(m):</translation>
    </message>
    <message>
        <source>液面标高(m) ：</source>
        <translation>Standard-H(m):</translation>
    </message>
    <message>
        <source>孔径(mm)：</source>
        <translation>Hole Dia(mm):</translation>
    </message>
    <message>
        <source>偏 移 角：</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>剖面</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>延时(us)</source>
        <translation>Delay
(us)</translation>
    </message>
    <message>
        <source>校零延时(us)</source>
        <translation>Correct-0
Delay(us)</translation>
    </message>
    <message>
        <source>提升方式： </source>
        <translation>Sample Mode:</translation>
    </message>
    <message>
        <source>移距(mm)：</source>
        <translation>Move(mm):</translation>
    </message>
    <message>
        <source>判读算法：</source>
        <translation>Read Arithmetic:</translation>
    </message>
    <message>
        <source>管    数：</source>
        <translation>Pipe Number:</translation>
    </message>
    <message>
        <source>规    范：</source>
        <translation>Criterion:</translation>
    </message>
    <message>
        <source>泥浆声速(km/s)：</source>
        <translation>Mud W-S(km/s):</translation>
    </message>
    <message>
        <source>双线绞车</source>
        <translation>DoubleW.</translation>
    </message>
    <message>
        <source>下放时采集</source>
        <translation>Top-Down</translation>
    </message>
    <message>
        <source>罗盘修正</source>
        <translation>Compass Amend</translation>
    </message>
    <message>
        <source>计量模式</source>
        <translation>Measure Mode</translation>
    </message>
    <message>
        <source>带通滤波</source>
        <translation>Band Pass</translation>
    </message>
    <message>
        <source>数字滤波</source>
        <translation>Digital Filter</translation>
    </message>
    <message>
        <source>实时上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>上传设置(&amp;U)</source>
        <translation>&amp;Upload Setting</translation>
    </message>
    <message>
        <source>仪器参数(&amp;Y)</source>
        <translation>&amp;Instrument
Parameter</translation>
    </message>
    <message>
        <source>滑轮参数(&amp;H)</source>
        <translation>Pulley(&amp;H)
Parameter</translation>
    </message>
    <message>
        <source>更新数据盒(&amp;G)</source>
        <translation>Update
&amp;Program</translation>
    </message>
    <message>
        <source>保存并退出(&amp;C)</source>
        <translation>&amp;Save And Exit</translation>
    </message>
    <message>
        <source>打印PDF报告</source>
        <translation>Print PDF</translation>
    </message>
    <message>
        <source>快速设置</source>
        <translation>Quickly
Set</translation>
    </message>
    <message>
        <source>泥浆密度补偿</source>
        <translation>Mud Density Mend</translation>
    </message>
    <message>
        <source>系统校零与修正</source>
        <translation>System
Adjust</translation>
    </message>
    <message>
        <source>绞车参数</source>
        <translation>Winch
Parameter</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color
Set</translation>
    </message>
    <message>
        <source>界面显示设置</source>
        <translation>Display
Set</translation>
    </message>
    <message>
        <source>启动计量</source>
        <translation>Open
Measure</translation>
    </message>
    <message>
        <source>关闭计量</source>
        <translation>Close
Measure</translation>
    </message>
    <message>
        <source>不保存并退出</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>屏保  60s</source>
        <translation>Time 60s</translation>
    </message>
    <message>
        <source>亮度  5</source>
        <translation>Light 5</translation>
    </message>
    <message>
        <source>高通(kHz)：</source>
        <translation>High Pass(kHz):</translation>
    </message>
    <message>
        <source>低通(kHz)：</source>
        <translation>Low Pass(kHz):</translation>
    </message>
    <message>
        <source>校零修正</source>
        <translation>Zero calibration</translation>
    </message>
    <message>
        <source>保存退出</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>公路</source>
        <translation>Highway</translation>
    </message>
    <message>
        <source>铁路</source>
        <translation>Rainway</translation>
    </message>
    <message>
        <source>建筑</source>
        <translation>Construction</translation>
    </message>
    <message>
        <source>广东建筑</source>
        <translation>GuangDong</translation>
    </message>
    <message>
        <source>幅值判读</source>
        <translation>Breadth Judge</translation>
    </message>
    <message>
        <source>方差判读</source>
        <translation>Variance Judge</translation>
    </message>
    <message>
        <source>自动判读</source>
        <translation>Auto Judge</translation>
    </message>
    <message>
        <source>孔深</source>
        <translation>Hole Depth</translation>
    </message>
    <message>
        <source>标高</source>
        <translation>Standard Height</translation>
    </message>
    <message>
        <source>孔径</source>
        <translation>Hole Diameter</translation>
    </message>
    <message>
        <source>偏移角</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>泥浆声速(km/s)</source>
        <translation>Mud W-S(km/s)</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>校零延时</source>
        <translation>Correct-0 Delay</translation>
    </message>
    <message>
        <source>移距</source>
        <translation>Span</translation>
    </message>
    <message>
        <source>管数</source>
        <translation>Pile Number</translation>
    </message>
    <message>
        <source>规范</source>
        <translation>Criterion</translation>
    </message>
    <message>
        <source>判读算法</source>
        <translation>Read Arithmetic</translation>
    </message>
    <message>
        <source>采集提升方式</source>
        <translation>Sample Model</translation>
    </message>
    <message>
        <source>输入无效！偏移角超出范围(-360~360)！</source>
        <translation>The input is invalid! The angle is beyond range (-360 ~ 360)!</translation>
    </message>
    <message>
        <source>输入无效！泥浆声速超出范围(0.2~10km/s)！</source>
        <translation>The input is invalid!The speed of mud is beyond range (0.2 ~ 10km/s).</translation>
    </message>
    <message>
        <source>修改失败,请输入-500~500us的值！</source>
        <translation>Modify the failure, please input - 500 ~ 500 us value!</translation>
    </message>
    <message>
        <source>根据当前设置的孔径建议按如下参数进行采样
采样间隔: %1us
采样长度: %2</source>
        <translation>According to the current setting of the aperture is recommended for sampling according to the following parameters
Sample Interval:%1us 
Sample Points:%2</translation>
    </message>
    <message>
        <source>亮度  %1</source>
        <translation>Light %1</translation>
    </message>
    <message>
        <source>屏保  %1s</source>
        <translation>Time %1s</translation>
    </message>
    <message>
        <source>已成功启动计量功能！</source>
        <translation>Successd to open measure!</translation>
    </message>
    <message>
        <source>已成功关闭计量功能！</source>
        <translation>Successd to close measure!</translation>
    </message>
    <message>
        <source>请输入工程名称！</source>
        <translation>Please input project name!</translation>
    </message>
    <message>
        <source>请输入工程路径！</source>
        <translation>Please input project path!</translation>
    </message>
    <message>
        <source>请输入检测单位！</source>
        <translation>Please input test unit!</translation>
    </message>
    <message>
        <source>请输入施工单位！</source>
        <translation>Please input construction unit!</translation>
    </message>
    <message>
        <source>请输入检测人员！</source>
        <translation>Please input Test Personnel!</translation>
    </message>
    <message>
        <source>请输入桩号！</source>
        <translation>Please input pile ID!</translation>
    </message>
    <message>
        <source>请输入管数！</source>
        <translation>Please input pile number!</translation>
    </message>
    <message>
        <source>输入管数不正确，请输入1到4的值！</source>
        <translation>Number of input pipe is not correct, please enter a value of 1 to 4!</translation>
    </message>
    <message>
        <source>请输入桩长！</source>
        <translation>Please input pile length!</translation>
    </message>
    <message>
        <source>桩长超出范围(0-200)，请重新输入！</source>
        <translation>Pile length is beyond range (0-200), please input again!</translation>
    </message>
    <message>
        <source>请输入标高！</source>
        <translation>Please input standard height!</translation>
    </message>
    <message>
        <source>标高超出范围(0-200)，请重新输入！</source>
        <translation>Standard height is beyond range (0-200), please input again!</translation>
    </message>
    <message>
        <source>请输入桩径！</source>
        <translation>Please input pile diameter!</translation>
    </message>
    <message>
        <source>桩径超出范围(1-9999)，请重新输入！</source>
        <translation>Pile diameter is beyond range (1-9999), please input again!</translation>
    </message>
    <message>
        <source>请输入移距！</source>
        <translation>Please input move!</translation>
    </message>
    <message>
        <source>输入的移距的值不正确！</source>
        <translation>The value of the input of the move is not correct!</translation>
    </message>
    <message>
        <source>请输入增益%1</source>
        <translation>Please input gain %1</translation>
    </message>
    <message>
        <source>请输入延迟%1</source>
        <translation>Please input delay %1</translation>
    </message>
    <message>
        <source>请选择至少1个剖面显示数据！</source>
        <translation>Please select at least 1 profile display data!</translation>
    </message>
    <message>
        <source>请输入孔号！</source>
        <translation>Please enter the hole ID!</translation>
    </message>
    <message>
        <source>工程路径</source>
        <translation>Project path</translation>
    </message>
    <message>
        <source>桩号</source>
        <translation>Pile ID</translation>
    </message>
    <message>
        <source>工程路径不在数据目录内，请重新输入！</source>
        <translation>The project path lies outside the data folder; please input again!</translation>
    </message>
    <message>
        <source>所选的不是程序文件，不能更新！</source>
        <translation>The chosen item is not a program file; it cannot be sent!</translation>
    </message>
    <message>
        <source>程序文件为空，不能更新！</source>
        <translation>The program file is empty; it cannot be sent!</translation>
    </message>
    <message>
        <source>程序文件太大（最大%1字节），不能更新！</source>
        <translation>The program file is too large (at most %1 bytes); it cannot be sent!</translation>
    </message>
    <message>
        <source>程序文件无法读取，不能更新！</source>
        <translation>The program file cannot be read; it cannot be sent!</translation>
    </message>
    <message>
        <source>未获取到数据盒采集模块程序版本信息，暂不能更新，请检测连接状态</source>
        <translation>The data box collection module cannot be updated. Please check the connection status</translation>
    </message>
    <message>
        <source>当前数据盒采集模块程序版本</source>
        <translation>Current data box acquisition module program version</translation>
    </message>
    <message>
        <source>请慎重操作，确定要更新程序？</source>
        <translation>Please make sure you want to update the program?</translation>
    </message>
    <message>
        <source>采集模块程序(ZEP_SUB)</source>
        <translation>Acquisition module program (ZEP_SUB)</translation>
    </message>
    <message>
        <source>确定更新选择的程序</source>
        <translation>Are you sure whether to update the selected program?</translation>
    </message>
    <message>
        <source>字节</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>更新中...</source>
        <translation>In the update...</translation>
    </message>
    <message>
        <source>更新数据盒</source>
        <translation>Update the data box</translation>
    </message>
    <message>
        <source>更新成功,建议重新启动仪器</source>
        <translation>The update was successful and is recommended to restart the instrument</translation>
    </message>
    <message>
        <source>更新失败,请重试！</source>
        <translation>Update failed, please try again!</translation>
    </message>
</context>
<context>
    <name>CDlgQuickSet</name>
    <message>
        <source>快速设置</source>
        <translation>Quickly Set</translation>
    </message>
    <message>
        <source>全部和2－3剖面参数一致</source>
        <translation>Consistent with 2-3 para</translation>
    </message>
    <message>
        <source>全部和1－3剖面参数一致</source>
        <translation>Consistent with 1-3 para</translation>
    </message>
    <message>
        <source>全部和2－4剖面参数一致</source>
        <translation>Consistent with 2-4 para</translation>
    </message>
    <message>
        <source>全部和1－4剖面参数一致</source>
        <translation>Consistent with 1-4 para</translation>
    </message>
    <message>
        <source>全部和3－4剖面参数一致</source>
        <translation>Consistent with 3-4 para</translation>
    </message>
    <message>
        <source>设置1：短跨距</source>
        <translation>Set1:Small Span</translation>
    </message>
    <message>
        <source>设置2：中跨距</source>
        <translation>Set2:Middle Span</translation>
    </message>
    <message>
        <source>设置3：长跨距</source>
        <translation>Set3:Big Span</translation>
    </message>
    <message>
        <source>自动校零</source>
        <translation>Auto-zero</translation>
    </message>
    <message>
        <source>延时预估</source>
        <translation>Delay estimate</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CDlgWheelpara</name>
    <message>
        <source>滑轮参数</source>
        <translation>Pulley parameters</translation>
    </message>
    <message>
        <source>滑轮直径(mm)</source>
        <translation>Pulley Diameter(mm)</translation>
    </message>
    <message>
        <source>电缆直径(mm)</source>
        <translation>Cable Diameter(mm)</translation>
    </message>
    <message>
        <source>误差修正</source>
        <translation>Error Amend</translation>
    </message>
    <message>
        <source>默认值</source>
        <translation>Default</translation>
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
        <source>滑轮直径</source>
        <translation>Pulley Diameter</translation>
    </message>
    <message>
        <source>电缆直径</source>
        <translation>Cable Diameter</translation>
    </message>
    <message>
        <source>滑轮直径输入不正确！</source>
        <translation>The pulley diameter input is not correct!</translation>
    </message>
    <message>
        <source>电缆直径输入不正确！</source>
        <translation>Cable diameter input is not correct!</translation>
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
        <source>请将设置界面的采集方式更改为自动提示提升模式！</source>
        <translation>Please will set the interface automatic prompt changes to the mode of collecting ways!</translation>
    </message>
</context>
<context>
    <name>TimeDateDlg</name>
    <message>
        <source>  确定  </source>
        <translation>  OK  </translation>
    </message>
    <message>
        <source>  取消  </source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设置时间</source>
        <translation>Set Time</translation>
    </message>
</context>
</TS>
