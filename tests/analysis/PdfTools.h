#pragma once
// The PDF checks of the report tests: poppler-utils' pdfinfo, pdftotext and pdftoppm run on a
// written report, and the page rendered back as a picture.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace PdfTools {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString info(const QString &pdf) { return run(QStringLiteral("pdfinfo"), {pdf}); }
inline QString text(const QString &pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }
inline QString fonts(const QString &pdf) { return run(QStringLiteral("pdffonts"), {pdf}); }

// The CJK characters of a text in their order (ideographs, their radicals and compatibility forms,
// kana, CJK and full-width punctuation): what an English page must not show outside the operator's texts.
inline QString cjk(const QString &text)
{
    QString found;
    for (char32_t c : text.toUcs4())
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
            || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF))
            found += QString::fromUcs4(&c, 1);
    return found;
}

// The first page at the resolution (dots per inch) as a PNG beside pngBase (pngBase + ".png").
inline QImage render(const QString &pdf, const QString &pngBase, int dpi)
{
    QDir().mkpath(QFileInfo(pngBase).absolutePath());
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), pdf, pngBase});
    return QImage(pngBase + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

inline QString outDir()
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir;
}

} // namespace PdfTools
