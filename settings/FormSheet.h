#pragma once
// The own sheet of the settings dialogs built on the overlay skeleton (adjustment, display mode): the
// white panel with its blue border on the dimmed backdrop, the light title bar, the blue OK and the
// light cancel button (named by the dialog's form), 16 px labels, 24 px radio indicators, group
// titles bold blue at the top left, fields with a thin grey border. The theme's common sheet is
// appended after it.
#include <QString>

namespace FormSheet {
inline QString For(const QString &dialogName, const QString &cancelName, const QString &extra = QString())
{
    return QStringLiteral(R"(
#%1, #DlgWidget { border: 1px solid #47A3F8; border-radius: 0px; background-color: white; }
#DlgBackground { border: none; background-color: rgba(60, 60, 60, 120); }
#DlgTitleBar { background-color: #F7F7F7; }
#DlgTitleBarCloseBtn { border: none; border-radius: 0px; color: #686F82; background-color: #F7F7F7; }
#BtnOK { border: none; padding: 5px; min-height: 50px; border-radius: 4px; color: white; font: bold 16px;
         background-color: #47A3F8; }
#%2 { border: none; padding: 5px; min-height: 50px; border-radius: 4px; color: #327CFF; font: bold 16px;
      background-color: #ECEEF2; }
QLabel { font-size: 16px; }
QRadioButton { spacing: 2px; }
QRadioButton::indicator { width: 24px; height: 24px; }
QRadioButton::indicator:unchecked { image: url(:/ui-images/uncheck.png); }
QRadioButton::indicator:checked { image: url(:/ui-images/checked.png); }
QGroupBox { border: none; margin-top: 20px; font: bold 18px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; padding: 0 3px; color: #47A3F8; }
QLineEdit, QComboBox { border: 1px solid #B4B9C7; border-radius: 4px; }
)")
               .arg(dialogName, cancelName)
        + extra;
}
} // namespace FormSheet
