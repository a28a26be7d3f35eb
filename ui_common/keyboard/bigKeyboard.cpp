/*
 * Sets up the large keyboard on top of KeyboardDialog. The form is built first, because the later
 * steps work on its widgets.
 */
#include "ui_common/keyboard/bigKeyboard.h"

#include "core/Globals.h"
#include "ui_common/keyboard/KeyboardGeometry.h"
#include "ui_common/keyboard/KeyboardServices.h"
#include "ui_bigKeyboard.h"

bigKeyboard::bigKeyboard(const QString &strText, QWidget *parent)
    : KeyboardDialog(parent, Qt::FramelessWindowHint)
    , ui(new Ui::bigKeyboard)
{
    ui->setupUi(this);
    // The form's own sheets only: the large keyboard looks the same in both themes.
    setAttribute(Qt::WA_TranslucentBackground);
    InitSharedWidgets();
    SetInitialText(strText);
    SetInputLength(0, 65535);
    setGeometry(KeyboardGeometry::bigKeyboardRect(KeyboardServices::smallScreen()));
    ui->Key_Close->setText(gKeyboardEnglish == 1 ? QStringLiteral("Close") : Tr("关闭"));
    ApplyShippedKeyStates();
}

bigKeyboard::~bigKeyboard() { delete ui; }

void bigKeyboard::UpdateModeWidgets()
{
    // The base class updates its part first, then the right column is switched. The two blocks are
    // never shown together, and every mode other than English gets the candidates.
    KeyboardDialog::UpdateModeWidgets();
    const bool shown = InputMode() != KeyboardKeys::English;
    ui->pinyinWidget->setVisible(shown);
    ui->numberWidget->setVisible(!shown);
}
