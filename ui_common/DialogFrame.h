#pragma once
// The frame every dialog of the kit builds itself into. The kinds:
//   overlay dialog  - frameless, translucent, covers the screen rectangle; the form centres a box of a
//                     54-pixel DlgTitleBar (title DlgTitleBarTitle) over a client widget, on DlgBackground;
//                     style sheet = the form's own sheet + the theme's CommomStyles.qss
//                     (CDlgSelKey, CDlgNumKey, QDlgKeyNum, CDlgMsgBox, CDlgMsgQuestion, frmMessageBox);
//   keyboard        - dialog and frameless, not translucent, class sheet keyboard.qss (ui_common/keyboard);
//   large keyboard  - frameless, translucent, fixed rectangle at (0, 0), its form's sheet only;
//   self-painted    - frameless, opacity 0.95, translucent, paints its own dark box (TipView, WaitView);
//   titled dialog   - a system title bar with the title and no buttons, the size of its form.
//
// An overlay dialog's constructor, in this order:
//   - QDialog(parent, Qt::FramelessWindowHint);
//   - ui->setupUi(this)   (form sheet, modal mark, skeleton, captions, slots by name);
//   - DialogFrame::applyOverlay(this)   (translucent, screen rectangle, CommomStyles.qss appended);
//   - its own setup (texts, hidden buttons, limits);
//   - fixed English captions when DialogFrame::english() (gLanguage 1).
// Modal use: build it on the stack without parent, DialogRunner::exec(&dlg), read the result;
// frmMessageBox alone is made with new and deletes itself.
#include <QRect>

class QDialog;
class QWidget;

namespace DialogFrame {
// Translucent, the screen rectangle, CommomStyles.qss appended to the form's sheet.
void applyOverlay(QDialog *dialog);

// The self-painted views' window set-up: dialog + frameless, opacity 0.95, then frameless alone,
// translucent background.
void applySelfPainted(QWidget *view);

// A titled dialog that must never show what lies beneath it: no translucency, its window colour
// made fully opaque and filled before any child paints (without a compositor an unfilled or
// translucent window shows black).
void applyOpaque(QWidget *dialog);

// The rectangle overlay dialogs cover.
QRect screenRect();

// gLanguage is 1: fixed English captions.
bool english();

// True for the small form (800 x 600 reference screen): the "8.4" folder beside the program or a
// screen under 1024 x 768 (QVOKCommomUtils::IsSmallForm).
bool smallReferenceScreen();
} // namespace DialogFrame
