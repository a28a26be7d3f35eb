/*
 * Builds a window with one text label and a button wired to CloseWin, and checks a chosen data
 * file before showing its name and size there. OpenDataFile tests the suffix in either case, then
 * that the file opens, then its head. The path and label change only after these tests pass, so a
 * refused file leaves the previous one on show.
 */
#include "analysis/Widget.h"

#include "datafiles/PileFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Widget::Widget(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Widget"));
    setWindowTitle(tr("分析"));
    auto *layout = new QVBoxLayout(this);
    m_pInfo = new QLabel(this);
    m_pInfo->setObjectName(QStringLiteral("lbFileInfo"));
    m_pInfo->setTextFormat(Qt::PlainText);
    layout->addWidget(m_pInfo, 1);
    auto *close = new QPushButton(tr("退出"), this);
    close->setObjectName(QStringLiteral("BtnQuit"));
    connect(close, &QPushButton::clicked, this, &Widget::CloseWin);
    layout->addWidget(close);
}

Widget::~Widget() = default;

bool Widget::OpenDataFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().toUpper();
    if (suffix != QLatin1String("LMO") && suffix != QLatin1String("LMD") && suffix != QLatin1String("LMS"))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (suffix != QLatin1String("LMS")) {
        // A shorter file yields fewer than 40 bytes, so the check gets the size actually read.
        const QByteArray head = f.read(40);
        if (!PileFile::IdAccepted(head.constData(), head.size()))
            return false;
    }
    m_strFile = path;
    m_pInfo->setText(tr("数据文件: %1\n大小: %2 字节").arg(fi.fileName()).arg(fi.size()));
    return true;
}

void Widget::CloseWin() { close(); }
