// Writes the seed files of fuzz_holedatafile from the test builder: small files of each kind.
//   analysis_make_seeds <folder>
#include "HoleFileBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const auto put = [&](const char *name, const QByteArray &b) {
        QFile f(dir.filePath(QLatin1String(name)));
        // A short write counts as a failure, and so does a missing folder, which is not created
        // here.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    HoleFileBuilder::Spec s;
    s.codes = {0, 1};
    s.traces = 2;
    s.samples = 4;
    bool ok = put("two-channels.LMO", HoleFileBuilder::container(s));
    // The spec is changed in place, so later seeds keep these settings: the last two files are
    // falling, not interleaved and of four channels as well.
    s.falling = true;
    s.interleaved = false;
    s.codes = {0, 1, 2, 3};
    // put() stands left of the && so that an earlier failure does not skip this file.
    ok = put("grouped-falling.LMO", HoleFileBuilder::container(s)) && ok;
    s.id = "VOK-ZEP-2.0.1-20150715";
    s.resultSection = true;
    ok = put("analysed.LMD", HoleFileBuilder::container(s)) && ok;
    ok = put("compact.LMS", HoleFileBuilder::lms(s)) && ok;
    return ok ? 0 : 1;
}
