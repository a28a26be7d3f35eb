/*
 * Builds the widgets and layouts of the progress dialog, fills in the translated texts and finally
 * connects the dialog's slots by object name. The dialog owns the widgets; the form's members only
 * point to them.
 */
#include "upload/ui/UploadProgressForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

QString Ui_CDlgPprogress::WaitingText()
{
    // The blanks stay outside the translated string, so a translation need not carry them.
    return QCoreApplication::translate("CDlgPprogress", "请等待数据上传的完成......\n上传进度信息:") + QString(13, QLatin1Char(' '));
}

void Ui_CDlgPprogress::setupUi(QDialog *dialog)
{
    // A name given by the caller beforehand is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CDlgPprogress"));
    dialog->resize(754, 116);
    dialog->setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    dialog->setModal(false);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    pBarProgress = new QProgressBar(dialog);
    pBarProgress->setObjectName(QStringLiteral("pBarProgress"));
    pBarProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pBarProgress->setMinimumSize(350, 25);
    pBarProgress->setValue(0);
    pBarProgress->setTextVisible(false);
    verticalLayout->addWidget(pBarProgress);
    lbShow = new QLabel(dialog);
    lbShow->setObjectName(QStringLiteral("lbShow"));
    lbShow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lbShow->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(lbShow);
    // Made without a parent; addLayout below hands it to the vertical layout.
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(dialog);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setMinimumSize(100, 30);
    pushButton->setMaximumSize(200, 50);
    QFont font = pushButton->font();
    // A size set on the button itself stays at 20 points when the dialog's font is changed later.
    font.setPointSize(20);
    pushButton->setFont(font);
    horizontalLayout->addWidget(pushButton);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    dialog->setWindowTitle(QCoreApplication::translate("CDlgPprogress", "上传进度"));
    lbShow->setText(WaitingText());
    pushButton->setText(QCoreApplication::translate("CDlgPprogress", "取消上传"));
    // Must come last: it finds children by object name, so the button has to exist and be named
    // for its clicked signal to reach on_pushButton_clicked.
    QMetaObject::connectSlotsByName(dialog);
}
