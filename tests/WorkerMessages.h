#pragma once
// The test library's logger is not to be called from other threads: a worker's message that came
// in while the test moved between rows once crashed it. A test whose workers log (the upload
// master's relinks, the Wi-Fi worker) routes their messages straight to the error stream and keeps
// the logger for the test's own thread. Call it in initTestCase, after the test library has put in
// its own handler.
#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <cstdio>

namespace WorkerMessages {

inline QtMessageHandler &testLogger()
{
    static QtMessageHandler logger = nullptr;
    return logger;
}

inline void route(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (type == QtFatalMsg || !app || QThread::currentThread() == app->thread()) {
        if (QtMessageHandler logger = testLogger())
            logger(type, context, message);
        return;
    }
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
}

inline void routeToErrorStream()
{
    if (!testLogger())
        testLogger() = qInstallMessageHandler(route);
}

} // namespace WorkerMessages
