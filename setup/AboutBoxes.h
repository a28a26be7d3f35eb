#pragma once
// The two about boxes: the maker and its service, in Chinese (with the service account's QR code)
// and in English for the overseas market. Full-screen, frameless; a left press on the panel closes
// the box (exec() returns 0). The maker's particulars are placeholders until the maker supplies them
// (AboutBoxes.cpp, kMaker).
#include <QDialog>

class QWidget;

class CVOKAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CVOKAboutDlg(QWidget *parent = nullptr);
    ~CVOKAboutDlg() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *widget_About = nullptr;
};

class CVOKAboutEnDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CVOKAboutEnDlg(QWidget *parent = nullptr);
    ~CVOKAboutEnDlg() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *widget_About = nullptr;
};
