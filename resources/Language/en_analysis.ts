<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Widget</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>←
清除</source>
        <translation>Clc</translation>
    </message>
    <message>
        <source>1背景
去噪</source>
        <translation>1Back
Cut</translation>
    </message>
    <message>
        <source>2自动
追踪</source>
        <translation>2AI
Trace</translation>
    </message>
    <message>
        <source>3局部
追踪</source>
        <translation>3Loc
Trace</translation>
    </message>
    <message>
        <source>4手工
追踪</source>
        <translation>4Man
Trace</translation>
    </message>
    <message>
        <source>5噪音
压制</source>
        <translation>5NS</translation>
    </message>
    <message>
        <source>6计算
分析</source>
        <translation>6Cal
Analy</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>oDat</translation>
    </message>
    <message>
        <source>处理</source>
        <translation>pDat</translation>
    </message>
    <message>
        <source>振幅+</source>
        <translation>Amp+</translation>
    </message>
    <message>
        <source>上翻↑</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>振幅-</source>
        <translation>Amp-</translation>
    </message>
    <message>
        <source>下翻↓</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>正在分析中，请稍等...</source>
        <translation>Analyzing...</translation>
    </message>
    <message>
        <source>文件格式错误!</source>
        <translation>File format error!</translation>
    </message>
    <message>
        <source>文件格式错误！</source>
        <translation>File format error!</translation>
    </message>
    <message>
        <source>成孔检测文件(*.LMS *.LMO *.LMD)</source>
        <translation>Filename(*.LMS *.LMO *.LMD)</translation>
    </message>
    <message>
        <source>结束
追踪</source>
        <translation>End
Trace</translation>
    </message>
    <message>
        <source>4手动
追踪</source>
        <translation>4Man
Trace</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>深度：</source>
        <translation>Depth: </translation>
    </message>
    <message>
        <source>孔径：</source>
        <translation>Aperture: </translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>文件基本参数</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>工程名称</source>
        <translation>Project Name</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>孔号</source>
        <translation>Hole ID</translation>
    </message>
    <message>
        <source>孔深</source>
        <translation>Hole Depth</translation>
    </message>
    <message>
        <source>孔径</source>
        <translation>Hole Dia.</translation>
    </message>
    <message>
        <source>: 计算分析</source>
        <translation>: Analyze</translation>
    </message>
    <message>
        <source>正在保存文件请等待...</source>
        <translation>Saving the files, please wait...</translation>
    </message>
    <message>
        <source>写入中...</source>
        <translation>Writing...</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>您确定要退出吗?</source>
        <translation>Sure you want to exit?</translation>
    </message>
    <message>
        <source>: 模式</source>
        <translation>: Mode</translation>
    </message>
    <message>
        <source>设计井深 = </source>
        <translation>Design Hole Depth = </translation>
    </message>
    <message>
        <source>设计孔径 = </source>
        <translation>Design Aperture = </translation>
    </message>
    <message>
        <source>平均孔径 = </source>
        <translation>Average Aperture = </translation>
    </message>
    <message>
        <source>最小孔径 = </source>
        <translation>Min. Aperture = </translation>
    </message>
    <message>
        <source>最大孔径 = </source>
        <translation>Max. Aperture = </translation>
    </message>
    <message>
        <source>偏 心 距  = </source>
        <translation>Eccentricity = </translation>
    </message>
    <message>
        <source>沉渣厚度 = </source>
        <translation>Sediment thickness = </translation>
    </message>
    <message>
        <source>垂 直 度  = </source>
        <translation>Verticity = </translation>
    </message>
    <message>
        <source>平均孔径(mm) = 未计算</source>
        <translation>Average Aperture(mm) = unknown</translation>
    </message>
    <message>
        <source>最小孔径(mm) = 未计算</source>
        <translation>Min. Aperture(mm) = unknown</translation>
    </message>
    <message>
        <source>最大孔径(mm) = 未计算</source>
        <translation>Max. Aperture(mm) = unknown</translation>
    </message>
    <message>
        <source>偏心距(mm) = 未计算</source>
        <translation>Eccentricity(mm) = unknown</translation>
    </message>
    <message>
        <source>沉渣厚度(m) = 未计算</source>
        <translation>Sediment thickness(m) = unknown</translation>
    </message>
    <message>
        <source>垂直度(%)   = 未计算</source>
        <translation>Verticity(%) = unknown</translation>
    </message>
    <message>
        <source>当前的数据文件名: </source>
        <translation>Current data file: </translation>
    </message>
    <message>
        <source>
另存为数据文件名: S</source>
        <translation>
Save the data as: S</translation>
    </message>
    <message>
        <source>.LMO
另存为结果文件名: S</source>
        <translation>.LMO
Save the results as: S</translation>
    </message>
    <message>
        <source>.LMD
另存为图像文件名: S</source>
        <translation>.LMD
Save the report as: S</translation>
    </message>
    <message>
        <source>.PDF
已进行孔径分析，您确定要另存处理数据和分析结果吗？</source>
        <translation>.PDF
The hole has been analysed. Save the processed data and the results?</translation>
    </message>
    <message>
        <source>.LMO
另存为图像文件名: S</source>
        <translation>.LMO
Save the report as: S</translation>
    </message>
    <message>
        <source>.PDF
还没有孔径分析，您确定只另存处理数据吗？</source>
        <translation>.PDF
The hole has not been analysed yet. Save the processed data only?</translation>
    </message>
    <message>
        <source>                    您成功另存了当前处理数据和图像！
</source>
        <translation>                    The processed data and the report were saved!
</translation>
    </message>
    <message>
        <source>     * 另存的数据文件名: S</source>
        <translation>     * Data file saved: S</translation>
    </message>
    <message>
        <source>     * 另存的结果文件名: S</source>
        <translation>     * Result file saved: S</translation>
    </message>
    <message>
        <source>     * 另存的图像文件名: S</source>
        <translation>     * Report saved: S</translation>
    </message>
    <message>
        <source>.PDF
     * 保存文件耗时：</source>
        <translation>.PDF
     * Time taken: </translation>
    </message>
    <message>
        <source>                    以下文件没有保存成功！
</source>
        <translation>                    These files were not saved!
</translation>
    </message>
    <message>
        <source>     已保存的文件:
</source>
        <translation>     Files saved:
</translation>
    </message>
    <message>
        <source>     * 保存文件耗时：</source>
        <translation>     * Time taken: </translation>
    </message>
    <message>
        <source>VOK-ZEP成孔(槽)质量检测报告</source>
        <translation>VOK-ZEP Pore Forming Quality Inspection Report</translation>
    </message>
    <message>
        <source>检测时间</source>
        <translation>Detect Time</translation>
    </message>
    <message>
        <source>施工单位</source>
        <translation>Construct Unit</translation>
    </message>
    <message>
        <source>项目编号</source>
        <translation>Project ID</translation>
    </message>
    <message>
        <source>检测孔(槽)号</source>
        <translation>Hole ID</translation>
    </message>
    <message>
        <source>设计孔(槽)径</source>
        <translation>Hole Dia</translation>
    </message>
    <message>
        <source>设计孔(槽)深</source>
        <translation>Hole Depth</translation>
    </message>
    <message>
        <source>顶部标高</source>
        <translation>Evaluation</translation>
    </message>
    <message>
        <source>司机</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>检测人</source>
        <translation>Detect People</translation>
    </message>
    <message>
        <source>质检员</source>
        <translation>Quality Inspector</translation>
    </message>
    <message>
        <source>监理</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>业主代表</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>计算通道 = </source>
        <translation>Channels = </translation>
    </message>
    <message>
        <source>未计算</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>（缺少 %1）</source>
        <translation> (missing %1)</translation>
    </message>
</context>
<context>
    <name>CDlgAnaCal</name>
    <message>
        <source>计算分析</source>
        <translation>Cal Analy</translation>
    </message>
    <message>
        <source>工程名称：      </source>
        <translation>Project Name:      </translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File Name:</translation>
    </message>
    <message>
        <source>孔号：</source>
        <translation>Hole ID:</translation>
    </message>
    <message>
        <source>检测结果</source>
        <translation>Hole-forming detection results</translation>
    </message>
    <message>
        <source>孔壁线</source>
        <translation>Hole Wall Line</translation>
    </message>
    <message>
        <source>孔壁线平移增大</source>
        <translation>Enlarge Span</translation>
    </message>
    <message>
        <source>孔壁线光滑</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>孔壁线平移缩小</source>
        <translation>Decrease Span</translation>
    </message>
    <message>
        <source>孔径垂直度计算</source>
        <translation>Verticity Calc</translation>
    </message>
    <message>
        <source>孔/槽类型</source>
        <translation>Type Hole/Groove</translation>
    </message>
    <message>
        <source>成孔检测</source>
        <translation>Hole-forming Detection</translation>
    </message>
    <message>
        <source>成槽检测</source>
        <translation>Groove detection</translation>
    </message>
    <message>
        <source>泥浆速度校正</source>
        <translation>Mud velocity correction</translation>
    </message>
    <message>
        <source>泥浆波速(km/s):</source>
        <translation>Mud Velocity(km/s):</translation>
    </message>
    <message>
        <source>速度增大+</source>
        <translation>Vel+</translation>
    </message>
    <message>
        <source>速度减小-</source>
        <translation>Vel-</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>泥浆速度：</source>
        <translation>Mud Velocity:</translation>
    </message>
</context>
<context>
    <name>CChannelPane</name>
    <message>
        <source>跨距(mm)</source>
        <translation>Span(mm)</translation>
    </message>
    <message>
        <source>声速</source>
        <translation>V</translation>
    </message>
    <message>
        <source>声时</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>声幅</source>
        <translation>AMP</translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>跨距</source>
        <translation>Span</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
</context>
<context>
    <name>CDlgSetMode</name>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>波形波列显示选择</source>
        <translation>Wave/Image Option</translation>
    </message>
    <message>
        <source>波形+波列</source>
        <translation>Wave+Image</translation>
    </message>
    <message>
        <source>波形</source>
        <translation>Wave</translation>
    </message>
    <message>
        <source>波列</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>波列显示模式</source>
        <translation>Image Option</translation>
    </message>
    <message>
        <source>彩色影像图</source>
        <translation>Image map</translation>
    </message>
    <message>
        <source>微缩波形图</source>
        <translation>Some wave map</translation>
    </message>
    <message>
        <source>剖面查看选择</source>
        <translation>Section Option</translation>
    </message>
    <message>
        <source>色标</source>
        <translation>Colorbar</translation>
    </message>
    <message>
        <source>显示控制</source>
        <translation>View Option</translation>
    </message>
    <message>
        <source>主网格线</source>
        <translation>GridLine</translation>
    </message>
    <message>
        <source>深度叉丝线</source>
        <translation>CrossLine</translation>
    </message>
    <message>
        <source>孔壁线</source>
        <translation>HoleLine</translation>
    </message>
    <message>
        <source>缺陷线</source>
        <translation>DefectLine</translation>
    </message>
    <message>
        <source>彩色图像</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>BlackWhite</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>绿地</source>
        <translation>Greenland</translation>
    </message>
    <message>
        <source>白云</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>蓝天</source>
        <translation>Bluesky</translation>
    </message>
    <message>
        <source>古铜</source>
        <translation>Bronze</translation>
    </message>
    <message>
        <source>火山</source>
        <translation>Volcano</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Gray</translation>
    </message>
</context>
<context>
    <name>CDlgMsg1</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CHoleDataFile</name>
    <message>
        <source>读文件错误！</source>
        <translation>Read file error!</translation>
    </message>
    <message>
        <source>不能打开数据文件：</source>
        <translation>Cannot read filename:</translation>
    </message>
    <message>
        <source>文件格式错误！</source>
        <translation>File format error!</translation>
    </message>
    <message>
        <source>数据文件已被改变，不能再读出它的原始数据：</source>
        <translation>The data file has changed; its original data cannot be read again:</translation>
    </message>
    <message>
        <source>%1 已由另一个数据文件生成，是否替换？</source>
        <translation>%1 was made from another data file. Replace it?</translation>
    </message>
    <message>
        <source>未替换 %1</source>
        <translation>%1 not replaced</translation>
    </message>
    <message>
        <source>写入文件错误！</source>
        <translation>Write data error!</translation>
    </message>
    <message>
        <source>不能写到数据文件：</source>
        <translation>Cannot write to file:</translation>
    </message>
    <message>
        <source>当前日期 </source>
        <translation>Date </translation>
    </message>
    <message>
        <source>正在保存 S</source>
        <translation>Saving S</translation>
    </message>
    <message>
        <source>公路、铁路、建筑、广东规范等</source>
        <translation>Highway, railway, building, Guangdong codes etc.</translation>
    </message>
</context>
</TS>
