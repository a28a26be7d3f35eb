#include "ui_common/frmMessageBox.h"

#include "ui_common/DialogFrame.h"
#include "ui_frmMessageBox.h"

#include <QSizePolicy>

namespace {
// The backdrop left showing either side of the box.
constexpr int kBackdropEdge = 20;
} // namespace

frmMessageBox::frmMessageBox(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint), ui(new Ui::frmMessageBox)
{
    ui->setupUi(this);
    DialogFrame::applyOverlay(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QWidget::close);
    if (DialogFrame::english()) {
        ui->BtnOK->setText(QStringLiteral("OK"));
        ui->BtnCancel->setText(QStringLiteral("CANCEL"));
    }
}

frmMessageBox::~frmMessageBox() { delete ui; }

void frmMessageBox::SetMessage(const QString &msg, int type)
{
    if (type == Notice || type == Error) {
        ui->BtnCancel->hide();
        ui->spacerButtons->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        ui->buttonRow->invalidate();
    }
    const bool english = DialogFrame::english();
    switch (type) {
    case Notice:
        ui->DlgTitleBarTitle->setText(english ? QStringLiteral("Notice") : tr("提示"));
        break;
    case Question:
        ui->DlgTitleBarTitle->setText(english ? QStringLiteral("Notice") : tr("询问"));
        break;
    case Error:
        ui->DlgTitleBarTitle->setText(english ? QStringLiteral("Notice") : tr("错误"));
        break;
    default:
        break;
    }
    ui->labelMsg->setTextFormat(Qt::PlainText);
    ui->labelMsg->setText(msg);
    // A line wider than the screen leaves for the box (its margins and a backdrop edge on either
    // side) wraps at the box's width: a translation longer than the screen would push the box and
    // the end of its text off the screen.
    const int room = width() - 2 * (ui->clientLayout->contentsMargins().left() + kBackdropEdge);
    int widest = 0;
    for (const QString &line : msg.split(QLatin1Char('\n')))
        widest = qMax(widest, ui->labelMsg->fontMetrics().horizontalAdvance(line));
    if (widest > room) {
        ui->labelMsg->setWordWrap(true);
        ui->labelMsg->setFixedWidth(room);
    }
}

void frmMessageBox::paintEvent(QPaintEvent *event)
{
    // The widgets and the style sheet make the whole picture.
    Q_UNUSED(event);
}

void frmMessageBox::on_BtnOK_clicked()
{
    done(QDialog::Accepted);
    close();
}

void frmMessageBox::on_BtnCancel_clicked() { close(); }
