# Generates forms/DlgMain.ui, the main window form, from a compact description: python3 tools/make-main-form.py forms/DlgMain.ui acquisition/ui/ProbeStateView.h
import xml.sax.saxutils as su
out = []
def e(s): return su.escape(s, {'"': '&quot;'})
def prop(name, inner): return f'<property name="{name}">{inner}</property>'
NOTR = ' notr="true"'
def string(s, notr=False): return '<string' + (NOTR if notr else '') + '>' + e(s) + '</string>'
def size(w, h): return f'<size><width>{w}</width><height>{h}</height></size>'
def bold(): return '<font><bold>true</bold></font>'
def policy(h, v): return f'<sizepolicy hsizetype="{h}" vsizetype="{v}"><horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>'
MAXI = 16777215
def spacer(name, orient, w, h, typ='Expanding'):
    return (f'<spacer name="{name}">' + prop('orientation', f'<enum>Qt::{orient}</enum>') +
            (prop('sizeType', f'<enum>QSizePolicy::{typ}</enum>') if typ != 'Expanding' else '') +
            prop('sizeHint', f'<size><width>{w}</width><height>{h}</height></size>') + '</spacer>')
def item(inner, **attrs):
    a = ''.join(f' {k}="{v}"' for k, v in attrs.items())
    return f'<item{a}>{inner}</item>'
def layout(cls, name, items, spacing=None, margins=None, extra=''):
    p = ''
    if spacing is not None: p += prop('spacing', f'<number>{spacing}</number>')
    if margins is not None:
        for side, v in zip(('leftMargin', 'topMargin', 'rightMargin', 'bottomMargin'), margins):
            if v is not None: p += prop(side, f'<number>{v}</number>')
    return f'<layout class="{cls}" name="{name}"{extra}>' + p + ''.join(items) + '</layout>'
def widget(cls, name, props='', children=''):
    return f'<widget class="{cls}" name="{name}">' + props + children + '</widget>'
def text(s, notr=False): return prop('text', string(s, notr))
def nofocus(): return prop('focusPolicy', '<enum>Qt::NoFocus</enum>')
def minsz(w, h): return prop('minimumSize', size(w, h))
def maxsz(w, h): return prop('maximumSize', size(w, h))
def shortcut(s): return prop('shortcut', string(s))
def icon(path): return prop('icon', f'<iconset resource="../resources/mainwindow.qrc"><normaloff>{path}</normaloff></iconset>')
def icon_sample():
    b = ':/btn-icon/ui-images/btn/'
    return prop('icon', f'<iconset resource="../resources/mainwindow.qrc"><normaloff>{b}BtnSample-blue.png</normaloff>'
                f'<activeon>{b}BtnSample-white.png</activeon><selectedoff>{b}BtnSample-white.png</selectedoff></iconset>')
def iconsize(w, h): return prop('iconSize', size(w, h))

BTN = ':/btn-icon/ui-images/btn/'
def winch_btn(name, cap, sc=None):
    p = minsz(0, 40) + prop('sizePolicy', policy('Minimum', 'Preferred')) + prop('font', bold()) + nofocus() + text(cap)
    if sc: p += shortcut(sc)
    return widget('QPushButton', name, p)

# --- wave view overlays ---
wave_layout = layout('QHBoxLayout', 'horizontalLayout_2', [
    item(spacer('horizontalSpacer', 'Horizontal', 1067, 20)),
    item(widget('QLabel', 'label_curDataInfo',
        prop('font', '<font><pointsize>10</pointsize><bold>true</bold></font>') + prop('autoFillBackground', '<bool>false</bool>') +
        text('桩号:\n管数:\n桩长:\n桩径:\n始测深度:\n测试日期：') +
        prop('alignment', '<set>Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter</set>') + prop('wordWrap', '<bool>false</bool>'))),
    item(widget('QWidget', 'PBBattery', prop('sizePolicy', policy('Fixed', 'Preferred')) + minsz(24, 0) + maxsz(24, MAXI),
        layout('QVBoxLayout', 'verticalLayout_3', [
            item(spacer('verticalSpacer_2', 'Vertical', 20, 23)),
            item(widget('QPushButton', 'infoFlagBtn', nofocus() + text('') + icon(':/ui-images/arrow-left-white.png') + iconsize(16, 16))),
            item(widget('QLabel', 'infoLabel', text('文\n件\n基\n本\n参\n数') + prop('alignment', '<set>Qt::AlignCenter</set>'))),
            item(spacer('verticalSpacer_3', 'Vertical', 20, 23)),
        ], spacing=0, margins=(0, 0, 0, 0)))),
], spacing=2, margins=(0, 0, 0, 0))

leak = widget('QWidget', 'LeakInfoWidget', prop('sizePolicy', policy('Preferred', 'Preferred')) + minsz(200, 0) + maxsz(MAXI, 200) + prop('styleSheet', string('QWidget#LeakInfoWidget{border:none;border-radius:4px;background-color:rgba(236,238,242,200);}\nQLabel{background-color:rgba(200,50,50,200);color:white;}')),
    layout('QVBoxLayout', 'verticalLayout_6', [
        item(layout('QHBoxLayout', 'horizontalLayout_9', [
            item(widget('QLabel', 'label', prop('font', '<font><pointsize>14</pointsize></font>') + text('漏点高度(m): '))),
            item(widget('QLabel', 'LeakHeight', minsz(100, 0) + prop('font', '<font><pointsize>14</pointsize></font>') + text('1.20'))),
        ], spacing=0)),
        item(layout('QHBoxLayout', 'horizontalLayout_10', [
            item(widget('QLabel', 'label_2', prop('font', '<font><pointsize>14</pointsize></font>') + text('当前高度(m): '))),
            item(widget('QLabel', 'CurHeight', minsz(100, 0) + prop('font', '<font><pointsize>14</pointsize></font>') + text('5.00'))),
        ], spacing=0)),
    ], spacing=6, margins=(11, 11, 11, 11)))

winch = widget('QWidget', 'WinchCtrlWidget', minsz(180, 400) + prop('styleSheet', string('QWidget#WinchCtrlWidget{border:none;border-radius:4px;background-color:rgba(236,238,242,200);}')),
    layout('QVBoxLayout', 'verticalLayout_5', [
        item(widget('QLabel', 'strWinchDistance', prop('styleSheet', string('border:none;border-radius:4px;color:black;background-color:rgb(205,205,205);')) + minsz(0, 28) + maxsz(MAXI, 32) + text('H:0.00m') + prop('alignment', '<set>Qt::AlignCenter</set>'))),
        item(layout('QHBoxLayout', 'horizontalLayout_6', [item(winch_btn('BtnWindBack', '提升↑', 'Up')), item(winch_btn('BtnWindLeft', '单左(&L)', 'Alt+L'))], spacing=6)),
        item(layout('QHBoxLayout', 'horizontalLayout_7', [item(winch_btn('BtnWindStop', '停止(&X)', 'Alt+X')), item(winch_btn('BtnWindAll', '双边(&D)', 'Alt+D'))], spacing=6)),
        item(layout('QHBoxLayout', 'horizontalLayout_8', [item(winch_btn('BtnWindGo', '下降↓', 'Down')), item(winch_btn('BtnWindRight', '单右(&R)', 'Alt+R'))], spacing=6)),
        item(winch_btn('BtnEmergencyPullUp', '紧急提升(&E)')),
        item(layout('QHBoxLayout', 'horizontalLayout_11', [item(winch_btn('BtnWindSpeed', '1速度\n12m/min', 'Alt+V')), item(winch_btn('BtnWindSpeed_2', '2速度\n12m/min'))], spacing=6)),
        item(winch_btn('BtnWindClear', '清零(&Q)')),
        item(widget('QLabel', 'strWinchVersion', prop('styleSheet', string('border:none;border-radius:4px;color:black;background-color:rgb(205,205,205);')) + minsz(0, 28) + maxsz(MAXI, 32) + text('V:220519') + prop('alignment', '<set>Qt::AlignCenter</set>'))),
    ], spacing=9, margins=(8, 6, 8, 6)))

left = widget('QWidget', 'LeftStateWgt', minsz(180, 240) + prop('styleSheet', string('QWidget#LeftStateWgt{border:none;border-radius:4px;background-color:rgba(236,238,242,200);}')),
    layout('QVBoxLayout', 'verticalLayout_8', [
        item(widget('ProbeStateView', 'ProbeStateWgt', minsz(150, 200) + prop('styleSheet', string('border:none;border-radius:4px;background-color:rgba(236,238,242,200);')))),
        item(widget('QPushButton', 'bTestInWater', minsz(0, 48) + prop('sizePolicy', policy('Minimum', 'Fixed')) + nofocus() + text('湿孔(&K)'))),
        item(widget('QPushButton', 'BtnWindInfo', minsz(0, 100) + prop('sizePolicy', policy('Minimum', 'Fixed')) + nofocus() + text(''))),
        item(widget('QPushButton', 'strSampleTorState', prop('styleSheet', string('border:none;border-radius:4px;color:black;background-color:rgb(205,205,205);')) + minsz(0, 28) + maxsz(MAXI, 32) + nofocus() + text(''))),
    ], spacing=6, margins=(8, 6, 8, 6)))

pal_red = ('<palette>' + ''.join(
    f'<{grp}><colorrole role="WindowText"><brush brushstyle="SolidPattern"><color alpha="255"><red>{r}</red><green>{g}</green><blue>{b}</blue></color></brush></colorrole></{grp}>'
    for grp, (r, g, b) in (('active', (255, 0, 0)), ('inactive', (255, 0, 0)), ('disabled', (85, 127, 127)))) + '</palette>')

winch_sheet = ('.QPushButton{border:none;padding:5px;border-radius:4px;color:white;background-color:#327CFF;font: bold 22px;}\n'
               '.QPushButton:disabled{color:black;background-color:rgb(205,205,205);font: bold 22px;}\n'
               '.QPushButton:pressed{color:white;background-color:rgb(71,163,248);}')
seg_layout = layout('QVBoxLayout', 'verticalLayout_4', [
    item(layout('QHBoxLayout', 'horizontalLayout_3', [
        item(widget('QLabel', 'label_curDepth', minsz(180, 48) + prop('font', bold()) + prop('styleSheet', string('padding:4px 4px 4px 4px;\nfont: bold 22px;')) +
            text('深度:20.00m') + prop('alignment', '<set>Qt::AlignCenter</set>') + prop('wordWrap', '<bool>true</bool>'))),
        item(spacer('horizontalSpacer_2', 'Horizontal', 40, 20)),
        item(widget('QPushButton', 'BtnWinchVisable', minsz(180, 48) + prop('sizePolicy', policy('Preferred', 'Preferred')) + prop('font', bold()) + nofocus() +
            prop('styleSheet', string(winch_sheet)) + text('无线绞车'))),
    ], spacing=0)),
    item(widget('QLabel', 'label_upload_msg', prop('palette', pal_red) + prop('styleSheet', string('')) +
        text('上传信息提示栏(您可以点击波列图右侧的刻度条来关闭或打开此提示框)...'))),
    item(layout('QHBoxLayout', 'horizontalLayout_5', [
        item(layout('QVBoxLayout', 'verticalLayout_7', [item(left), item(spacer('verticalSpacer_4', 'Vertical', 180, 20))], spacing=6)),
        item(spacer('horizontalSpacer_3', 'Horizontal', 40, 20)),
        item(leak),
        item(spacer('horizontalSpacer_4', 'Horizontal', 40, 20)),
        item(winch),
    ], spacing=6, margins=(0, None, None, None))),
    item(spacer('verticalSpacer', 'Vertical', 20, 6)),
    item(layout('QHBoxLayout', 'horizontalLayout_4', [
        item(widget('QPushButton', 'BtnPre', minsz(80, 40) + prop('font', bold()) + nofocus() + text('前翻'))),
        item(spacer('horizontalSpacer_5', 'Horizontal', 40, 20)),
        item(widget('QPushButton', 'BtnNext', minsz(80, 40) + prop('font', bold()) + nofocus() + text('后翻'))),
    ], spacing=6)),
    item(spacer('verticalSpacer_5', 'Vertical', 20, 50, 'Fixed')),
], spacing=6, margins=(30, 16, 30, None))

def cmd_btn(name, cap, ic, hpol='Preferred', vpol='Expanding', extra=''):
    return widget('QPushButton', name, prop('sizePolicy', policy(hpol, vpol)) + prop('font', bold()) + nofocus() + text(cap) + (ic if ic.startswith('<') else icon(BTN + ic)) + iconsize(20, 20) + extra)

row1 = widget('QWidget', 'btns_widget_1', minsz(0, 100) + maxsz(MAXI, 100) + prop('sizePolicy', policy('Preferred', 'Fixed')),
    layout('QHBoxLayout', 'horizontalLayout', [
        item(cmd_btn('BtnSet', '设置(&C)', 'BtnSet-blue.png', 'Preferred', 'Preferred')),
        item(cmd_btn('BtnSample', '采样(&S)', icon_sample(), 'Preferred', 'Preferred', prop('styleSheet', string('/* sample button */')))),
        item(cmd_btn('BtnMove', '移点(&M)', 'BtnMove-blue.png', 'Minimum')),
        item(cmd_btn('BtnNew', '新存(&N)', 'BtnNew-blue.png', 'Preferred', 'Preferred')),
        item(cmd_btn('BtnModal', '模式(&Q)', 'BtnModal-purple.png')),
        item(cmd_btn('BtnAdjust', '调整(&T)', 'BtnAdjust-purple.png')),
        item(cmd_btn('BtnCalibrate', '标定(&B)', 'BtnCalibrate-purple.png')),
        item(cmd_btn('BtnFix', '自动(&Z)', 'BtnFix-purple.png')),
        item(cmd_btn('BtnAnalysis', '分析(&F)', 'BtnAnalysis-purple.png')),
        item(cmd_btn('BtnFile', '文件(&O)', 'BtnFile-purple.png')),
        item(spacer('horizontalSpacer_6', 'Horizontal', 14, 20, 'Fixed')),
        item(cmd_btn('BtnQuit', '', 'BtnBack-black.png', extra=maxsz(52, MAXI))),
    ], spacing=4, margins=(10, 18, 10, 18)))

def grid_btn(name, cap):
    return widget('QPushButton', name, prop('sizePolicy', policy('Preferred', 'Expanding')) + prop('font', bold()) + prop('autoDefault', '<bool>false</bool>') + text(cap, notr=True))
grid_items = []
cols = {0: ('BtnDelay1A', 'BtnGain1A'), 1: ('BtnDelay1B', 'BtnGain1B'), 2: ('BtnDelay2A', 'BtnGain2A'), 3: ('BtnDelay2B', 'BtnGain2B'),
        7: ('BtnDelay3A', 'BtnGain3A'), 8: ('BtnDelay3B', 'BtnGain3B'), 9: ('BtnDelay4A', 'BtnGain4A'), 10: ('BtnDelay4B', 'BtnGain4B')}
for c, (d, g) in cols.items():
    grid_items.append(item(grid_btn(d, '<-' if d.endswith('A') else '->'), row=0, column=c))
    grid_items.append(item(grid_btn(g, '+' if g.endswith('A') else '-'), row=1, column=c))
grid_items.append(item(spacer('horizontalSpacer_7', 'Horizontal', 14, 20, 'Fixed'), row=0, column=4))
grid_items.append(item(widget('QPushButton', 'BtnFix2', prop('sizePolicy', policy('Preferred', 'Expanding')) + prop('font', bold()) + prop('autoDefault', '<bool>false</bool>') + text('固定') + icon(BTN + 'BtnFix2-purple.png') + iconsize(20, 20)), row=0, column=5, rowspan=2, colspan=1))
grid_items.append(item(spacer('horizontalSpacer_8', 'Horizontal', 14, 20, 'Fixed'), row=0, column=6))
grid_items.append(item(spacer('horizontalSpacer_9', 'Horizontal', 14, 20, 'Fixed'), row=0, column=11))
grid_items.append(item(widget('QPushButton', 'BtnQuit_2', prop('sizePolicy', policy('Preferred', 'Expanding')) + maxsz(52, MAXI) + prop('font', bold()) + prop('autoDefault', '<bool>false</bool>') + text('') + icon(BTN + 'BtnBack-black.png') + iconsize(20, 20)), row=0, column=12, rowspan=2, colspan=1))
row2 = widget('QWidget', 'btns_widget_2', minsz(0, 100) + maxsz(MAXI, 100),
    layout('QGridLayout', 'gridLayout', grid_items, spacing=4, margins=(10, 18, 10, 18)))

def fixed_btn(name, cap, x, y, w, h, notr=False):
    return widget('QPushButton', name, prop('geometry', f'<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>') + prop('font', bold()) + prop('autoDefault', '<bool>false</bool>') + text(cap, notr))
dele = widget('QWidget', 'widget_Del', '',
    fixed_btn('BtnDelay6A', '<-', 0, 0, 65, 65, True) + fixed_btn('BtnDelay6B', '->', 70, 0, 65, 65, True) +
    fixed_btn('BtnGain6A', '+', 140, 0, 65, 65, True) + fixed_btn('BtnGain6B', '-', 210, 0, 65, 65, True) +
    fixed_btn('BtnOpen', '打开', 280, 0, 65, 90) + fixed_btn('BtnWheelAmend', '提升\n修正', 350, 0, 64, 90) +
    widget('QProgressBar', 'PBSpeed', prop('geometry', '<rect><x>850</x><y>0</y><width>20</width><height>81</height></rect>') +
           prop('autoFillBackground', '<bool>true</bool>') + prop('value', '<number>24</number>') + prop('textVisible', '<bool>false</bool>') +
           prop('orientation', '<enum>Qt::Vertical</enum>')) +
    fixed_btn('BtnDelay5A', '<-', 420, 0, 116, 30, True) + fixed_btn('BtnDelay5B', '->', 420, 35, 116, 30, True) +
    fixed_btn('BtnGain5A', '+', 540, 0, 116, 30, True) + fixed_btn('BtnGain5B', '-', 540, 35, 116, 30, True))

form_sheet = open(__import__('os').path.join(__import__('os').path.dirname(__file__), 'main-form-sheet.qss')).read()
top = layout('QVBoxLayout', 'verticalLayout_2', [
    item(layout('QVBoxLayout', 'verticalLayout', [
        item(widget('CTimeAxis', 'TimeAxis', minsz(0, 25) + maxsz(MAXI, 25) + prop('sizePolicy', policy('Preferred', 'Fixed')))),
        item(widget('CWaveShow', 'ShowWave', prop('sizePolicy', policy('Expanding', 'Expanding')), wave_layout)),
        item(widget('CSegShow', 'ShowSeg', prop('sizePolicy', policy('Expanding', 'Expanding')), seg_layout)),
    ], spacing=0, extra=' stretch="0,1,3"')),
    item(row1), item(row2), item(dele),
], spacing=0, margins=(0, 0, 0, 0))

ui = ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n<class>Dialog</class>\n' +
      widget('QDialog', 'Dialog',
             prop('geometry', '<rect><x>0</x><y>0</y><width>1296</width><height>1089</height></rect>') +
             prop('sizePolicy', policy('Expanding', 'Expanding')) + prop('mouseTracking', '<bool>true</bool>') +
             prop('windowTitle', string('VOK-ZEP')) +
             prop('windowIcon', '<iconset><normaloff>:/images/icon.ico</normaloff></iconset>') +
             prop('styleSheet', string(form_sheet)) + prop('sizeGripEnabled', '<bool>false</bool>') + prop('modal', '<bool>true</bool>'),
             top) +
      '\n<customwidgets>'
      '<customwidget><class>CTimeAxis</class><extends>QWidget</extends><header>mainwindow/views/TimeAxis.h</header><container>1</container></customwidget>'
      '<customwidget><class>CWaveShow</class><extends>QWidget</extends><header>mainwindow/views/WaveShow.h</header><container>1</container></customwidget>'
      '<customwidget><class>CSegShow</class><extends>QWidget</extends><header>mainwindow/views/SegShow.h</header><container>1</container></customwidget>'
      '<customwidget><class>ProbeStateView</class><extends>QWidget</extends><header>PROBE_HEADER</header><container>1</container></customwidget>'
      '</customwidgets>\n'
      '<tabstops><tabstop>BtnSet</tabstop><tabstop>BtnSample</tabstop><tabstop>BtnModal</tabstop><tabstop>BtnAdjust</tabstop>'
      '<tabstop>BtnPre</tabstop><tabstop>BtnNext</tabstop><tabstop>BtnOpen</tabstop><tabstop>BtnFile</tabstop></tabstops>\n'
      '<resources><include location="../resources/mainwindow.qrc"/></resources>\n<connections/>\n</ui>\n')
import sys
ui = ui.replace('PROBE_HEADER', sys.argv[2])
open(sys.argv[1], 'w', encoding='utf-8').write(ui)
import re
names = re.findall(r'<(?:widget|layout|spacer) (?:class="[^"]*" )?name="([^"]*)"', ui)
print(len(names), 'objects (with Dialog)')
