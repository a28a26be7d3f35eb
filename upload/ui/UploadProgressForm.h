#pragma once
// The form of the upload progress dialog: a bar, a centred text and a Cancel button between two
// spacers. Other waiting dialogs build on the same form.
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class Ui_CDlgPprogress
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QProgressBar *pBarProgress = nullptr;
    QLabel *lbShow = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButton = nullptr;

    // The waiting text the form starts with (thirteen blanks at the end).
    static QString WaitingText();

    void setupUi(QDialog *dialog);
};
