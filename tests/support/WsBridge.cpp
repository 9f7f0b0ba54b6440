/*
 * Runs the bridge script as a child process and learns its port from what it prints. The output
 * goes to a file in this object's own folder, and start() reads that file again and again until
 * the line with the port appears or it gives up. A failure leaves its reason in m_error, and
 * kill() serves both a failed start and the destructor.
 */
#include "WsBridge.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

WsBridge::~WsBridge()
{
    kill();
}

bool WsBridge::start(const QString& serialDevice, int timeoutMs)
{
    // Debian's interpreter, where python3-websockets is installed, not whichever is first on PATH.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python)) {
        m_error = QStringLiteral("no /usr/bin/python3 (scripts/install-deps installs it)");
        return false;
    }
    const QString outPath = m_dir.filePath(QStringLiteral("bridge.out"));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(outPath);
    endsWithThisProcess(m_process);
    m_process.start(python, {QStringLiteral(QUORVEL_WS_BRIDGE_SCRIPT), serialDevice});
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    static const QRegularExpression ready(QStringLiteral("^ws [^\\s:]+:(\\d+)\\s*$"),
                                          QRegularExpression::MultilineOption);
    // Counted anew after waitForStarted(), so the whole call can take nearly twice timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QFile out(outPath);
        const QString text = out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
        const QRegularExpressionMatch match = ready.match(text);
        if (match.hasMatch()) {
            m_port = match.captured(1).toUShort();
            return true;
        }
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_error = QStringLiteral("the bridge did not come up: %1").arg(text);
            kill();
            return false;
        }
        QThread::msleep(20);
    }
}

void WsBridge::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Collects the ended child and updates the process state without an event loop.
    m_process.waitForFinished(3000);
}
