#include "ui_common/keyboard/keyboard.h"

#include "core/Globals.h"
#include "ui_common/keyboard/KeyboardGeometry.h"
#include "ui_common/keyboard/KeyboardServices.h"
#include "ui_keyboard.h"

keyboard::keyboard(const QString &strText, const QString &strCaption, QWidget *parent)
    : KeyboardDialog(parent)
    , ui(new Ui::keyboard)
{
    ui->setupUi(this);
    SetInputLength(0, 65535);
    KeyboardServices::applyClassStyleSheet(this);
    InitSharedWidgets();
    SetInitialText(strText);

    // Not translucent, unlike the overlay dialogs: the keyboard paints the whole screen.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setGeometry(KeyboardGeometry::keyboardRect(KeyboardServices::smallScreen(), KeyboardServices::screenRect()));

    if (gKeyboardEnglish == 1) {
        ui->Key_Close->setText(QStringLiteral("Close"));
        ui->label_input->setText(QStringLiteral("The value entered is:"));
        // On one line: on the small screen the value edit gives up what the longer prompt needs.
        if (KeyboardServices::smallScreen())
            ui->valueEdit->setMinimumWidth(400);
        ui->BtnOK->setText(QStringLiteral("OK"));
    } else {
        ui->Key_Close->setText(Tr("关闭"));
    }
    ApplyShippedKeyStates();
    ui->DlgTitleBarTitle->setText(strCaption);
    // The rows of the lower half share its height evenly, and the pinyin row asks for no height of
    // its own: the candidates' words (whose face may be taller than the keys' type) never make their
    // row taller and push the keys away from where the fingers expect them.
    for (int i = 0; i < ui->verticalLayout_keys->count(); ++i)
        ui->verticalLayout_keys->setStretch(i, 1);
    for (QWidget *w : ui->DlgClientWidget->findChildren<QWidget *>()) {
        if (ui->horizontalLayout_pinyin->indexOf(w) < 0 && ui->horizontalLayout_candidates->indexOf(w) < 0)
            continue;
        QSizePolicy policy = w->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Ignored);
        w->setSizePolicy(policy);
    }
}

keyboard::~keyboard() { delete ui; }

void keyboard::on_valueEdit_textChanged(const QString &)
{
    const QString text = GetText();
    if (text.length() <= MaxLength())
        return;
    KeyboardServices::showNotice(LengthMessage());
    // The cut text is within the bound, so the watch runs once more and stops.
    m_valueEdit->setText(text.left(qMax(MaxLength(), 0)));
}

void keyboard::on_BtnOK_clicked() { keyPressed(KeyboardKeys::Enter); }
