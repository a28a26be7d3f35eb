#pragma once
// A small file system a test can fill up or make read-only. Where the machine allows it (root, mount
// namespaces) it is a tmpfs mounted in a mount namespace private to the test process, so nothing
// is seen, or left behind, outside it; call SmallFileSystem::begin() first thing in main(), before
// any thread is started. Elsewhere it is a plain temporary folder, and "full" and "read-only" are
// injected into the one save helper (core/SafeSave) instead, and a card with little room left is a
// limit on the size of every file.
#include "core/SafeSave.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class SmallFileSystem
{
public:
    // Sets up the mount when it can; returns whether a real file system is used.
    static bool begin(int kilobytes = 512)
    {
        State &st = state();
        char tmpl[] = "/tmp/pile-smallfs-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        st.dir = QString::fromLocal8Bit(tmpl);
        const QByteArray opts = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        st.real = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                  && mount("tmpfs", tmpl, "tmpfs", MS_NOSUID | MS_NODEV, opts.constData()) == 0;
        std::atexit([] {
            State &s = state();
            const QByteArray d = QFile::encodeName(s.dir);
            if (s.real) {
                umount2(d.constData(), MNT_DETACH);
                rmdir(d.constData());
            } else {
                QDir(s.dir).removeRecursively();
            }
        });
        return st.real;
    }
    static bool real() { return state().real; }
    static QString dir() { return state().dir; }

    // Takes every free byte (or, without a real file system, makes every save fail as a full one).
    static void fill()
    {
        if (!real()) {
            SafeSave::injectFaultForTests(false);
            return;
        }
        QFile f(dir() + QStringLiteral("/.filler"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray chunk(4096, '\0');
        while (f.write(chunk) == chunk.size()) {
        }
        // The last partial page too.
        while (f.write(chunk.constData(), 1) == 1) {
        }
    }
    // Leaves about `bytes` free (to the page); without a real file system every file written from
    // now is cut at `bytes` instead, as the process's file size limit cuts it.
    static void leaveFree(qint64 bytes)
    {
        if (!real()) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            if (!state().limited)
                state().fileLimit = limit.rlim_cur;
            state().limited = true;
            limit.rlim_cur = rlim_t(bytes);
            setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        fill();
        QFile filler(dir() + QStringLiteral("/.filler"));
        filler.resize(std::max<qint64>(0, filler.size() - bytes));
    }
    static void setReadOnly(bool readOnly)
    {
        if (!real()) {
            if (readOnly)
                SafeSave::injectFaultForTests(true);
            else
                SafeSave::clearFaultForTests();
            return;
        }
        const QByteArray d = QFile::encodeName(dir());
        mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
              nullptr);
    }
    // Gives the space back and the file system writable again.
    static void release()
    {
        if (state().limited) {
            rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = state().fileLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
            state().limited = false;
        }
        setReadOnly(false);
        SafeSave::clearFaultForTests();
        QFile::remove(dir() + QStringLiteral("/.filler"));
    }

private:
    struct State {
        QString dir;
        bool real = false;
        bool limited = false;   // the file size limit stands in for the room left
        rlim_t fileLimit = 0;
    };
    static State &state()
    {
        static State s;
        return s;
    }
};
