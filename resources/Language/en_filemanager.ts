<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CDlgProgress</name>
    <message>
        <source>导出进度</source>
        <translation>Export the progress</translation>
    </message>
    <message>
        <source>正在导出中，请稍等……</source>
        <translation>Exporting, please wait...</translation>
    </message>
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
        <source>正在导出ExportAllPro LMD文件：/dev/sda1/%1/%2</source>
        <translation>Export LMD files: /dev/sda1/%1/%2</translation>
    </message>
    <message>
        <source>以下内容已存在于U盘，未导出:
%1</source>
        <translation>Already on the USB disk, not exported:
%1</translation>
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
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>孔号列表</source>
        <translation>Hole ID List</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort Order</translation>
    </message>
    <message>
        <source>按名称排列</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>按修改时间排列</source>
        <translation>Modify Time</translation>
    </message>
    <message>
        <source>按大小排列</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>逆序</source>
        <translation>Reversed order</translation>
    </message>
    <message>
        <source>文件1</source>
        <translation>File 1</translation>
    </message>
    <message>
        <source>文件2</source>
        <translation>File 2</translation>
    </message>
    <message>
        <source>上
一
页</source>
        <translation>P
R
E</translation>
    </message>
    <message>
        <source>下
一
页</source>
        <translation>N
E
X
T</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>删除所有孔文件</source>
        <translation>Delete All Files</translation>
    </message>
    <message>
        <source>导出所有孔文件</source>
        <translation>Export All Files</translation>
    </message>
    <message>
        <source>返回工程列表</source>
        <translation>Return To Pro List</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除所有工程文件</source>
        <translation>Delete All Pro Files</translation>
    </message>
    <message>
        <source>导出所有工程文件</source>
        <translation>Export All Pro Files</translation>
    </message>
    <message>
        <source>工程列表</source>
        <translation>Project List</translation>
    </message>
    <message>
        <source>删除当前工程文件</source>
        <translation>Delete Current Pro File</translation>
    </message>
    <message>
        <source>导出当前工程文件</source>
        <translation>Export Current Pro File</translation>
    </message>
    <message>
        <source>工程桩号列表</source>
        <translation> Project Pile List</translation>
    </message>
    <message>
        <source>确定要删除所有工程及其桩文件?</source>
        <translation>Sure you want to delete all engineering pile and its file?</translation>
    </message>
    <message>
        <source>确定要删除当前工程下的所有桩文件?</source>
        <translation>Sure you want to delete all the piles under the current project file?</translation>
    </message>
    <message>
        <source>删除成功!</source>
        <translation>Deleted successfully!</translation>
    </message>
    <message>
        <source>导出数据失败, 找不到设备!</source>
        <translation>Export data failure, can't find the equipment!</translation>
    </message>
    <message>
        <source>导出完成!</source>
        <translation>Export to complete!</translation>
    </message>
    <message>
        <source>确定要删除吗?</source>
        <translation>Sure you want to delete?</translation>
    </message>
    <message>
        <source>删除文件成功!</source>
        <translation>File was removed successfully!</translation>
    </message>
    <message>
        <source>删除工程成功!</source>
        <translation>Engineering was removed successfully</translation>
    </message>
    <message>
        <source>桩文件名: </source>
        <translation>File Name: </translation>
    </message>
    <message>
        <source>文件大小: %1KB (%2字节)</source>
        <translation>File Size: %1KB (%2Byte)</translation>
    </message>
    <message>
        <source>修改时间: %1年%2月%3日 %4:%5:%6</source>
        <translation>Modify Time: %1-%2-%3 %4:%5:%6</translation>
    </message>
    <message>
        <source>工程名: </source>
        <translation>Project Name: </translation>
    </message>
    <message>
        <source>桩数量: 包含%1个桩文件</source>
        <translation>Piles: %1</translation>
    </message>
</context>
<context>
    <name>CDlgFileOpt</name>
    <message>
        <source>操作</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>文件名:</source>
        <translation>File Name:</translation>
    </message>
    <message>
        <source>文件大小:</source>
        <translation>File Size:</translation>
    </message>
    <message>
        <source>创建时间:</source>
        <translation>Modify Time:</translation>
    </message>
    <message>
        <source>打  开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>导  出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>打  印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>上  传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>删  除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>返  回</source>
        <translation>Return</translation>
    </message>
</context>
<context>
    <name>CDlgSetGPRS</name>
    <message>
        <source>上传设置</source>
        <translation>Upload
Set</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CDlgPprogress</name>
    <message>
        <source>上传进度</source>
        <translation>Upload progress</translation>
    </message>
    <message>
        <source>取消上传</source>
        <translation>Cancel upload</translation>
    </message>
</context>
<context>
    <name>CDlgMain</name>
    <message>
        <source>数据上传未完成！</source>
        <translation>The upload did not complete!</translation>
    </message>
    <message>
        <source>手机没有应答，数据上传未完成！</source>
        <translation>The phone does not answer; the upload did not complete!</translation>
    </message>
    <message>
        <source>测点波形过长（每个波形%1个采样点），超出上传数据包的长度，无法上传！</source>
        <translation>The waves are too long (%1 samples each) for an upload packet; the test cannot be uploaded!</translation>
    </message>
</context>
<context>
    <name>CCtrlInfo</name>
    <message>
        <source>工程名称</source>
        <translation>Project Name</translation>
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
</context>
</TS>
