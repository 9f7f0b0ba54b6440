/*
 * Runs the simulator as a child process and learns from its output files where it can be reached.
 * start() clears the previous run's state, launches the program and polls its standard output
 * until the pty, tcp and ws lines are all there. The received commands are read afresh from the
 * log file on each request, so nothing here needs signals or an event loop. Paths are fixed at
 * construction, while device and ports are known only after a successful start().
 */
#include "SimProcess.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    // A file not yet created reads as empty, which the callers take as "nothing so far".
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

SimProcess::SimProcess()
{
    // Process id and counter together make the name: the second instance in process 4711 gets
    // robot-4711-1. The counter is atomic, so instances made on different threads differ too.
    static std::atomic<int> counter{0};
    // The serial lock file is named after the device's base name: keep it unique.
    m_linkPath =
        m_dir.filePath(QStringLiteral("robot-%1-%2").arg(QCoreApplication::applicationPid()).arg(counter++));
    m_logPath = m_dir.filePath(QStringLiteral("commands.log"));
    m_outPath = m_dir.filePath(QStringLiteral("sim.out"));
    m_errPath = m_dir.filePath(QStringLiteral("sim.err"));
    // A test that crashes must not leave its robot running.
    endsWithThisProcess(m_process);
}

SimProcess::~SimProcess()
{
    stop();
}

bool SimProcess::start(const QStringList& switches, int timeoutMs)
{
    stop();
    m_ptyDevice.clear();
    m_tcpPort = 0;
    m_wsPort = 0;
    m_error.clear();
    // Ready lines left from an earlier run would otherwise match at once and yield its old ports.
    QFile::remove(m_outPath);
    QFile::remove(m_errPath);

    // Output goes to files: nobody reads a pipe while a test blocks in an exchange.
    m_process.setStandardOutputFile(m_outPath);
    m_process.setStandardErrorFile(m_errPath);
    // Port 0 asks for any free port, so parallel tests do not collide; the real numbers come from
    // the ready lines.
    QStringList arguments{
        QStringLiteral("--pty"), m_linkPath,          QStringLiteral("--tcp"), QStringLiteral("0"),
        QStringLiteral("--ws"),  QStringLiteral("0"), QStringLiteral("--log"), m_logPath};
    arguments += switches;
    m_process.start(QStringLiteral(QUORVEL_SIM_PATH), arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("simulator did not start: %1").arg(m_process.errorString());
        return false;
    }
    // A fresh allowance after waitForStarted(), so the whole call may take longer than timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    while (!parseReadyLines()) {
        // Doubles as the pause between polls: it waits up to 10 ms and returns early if the
        // simulator ends.
        if (m_process.waitForFinished(10)) {
            m_error =
                QStringLiteral("simulator ended (exit code %1): %2").arg(m_process.exitCode()).arg(output());
            return false;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("simulator not ready within %1 ms: %2").arg(timeoutMs).arg(output());
            stop();
            return false;
        }
    }
    return true;
}

bool SimProcess::parseReadyLines()
{
    static const QRegularExpression ptyLine(QStringLiteral("^pty (\\S+)\\s*$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression tcpLine(QStringLiteral("^tcp [^\\s:]+:(\\d+)\\s*$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression wsLine(QStringLiteral("^ws [^\\s:]+:(\\d+)\\s*$"),
                                           QRegularExpression::MultilineOption);
    const QString text = readText(m_outPath);
    const QRegularExpressionMatch pty = ptyLine.match(text);
    const QRegularExpressionMatch tcp = tcpLine.match(text);
    const QRegularExpressionMatch ws = wsLine.match(text);
    if (!pty.hasMatch() || !tcp.hasMatch() || !ws.hasMatch())
        return false;
    m_ptyDevice = pty.captured(1);
    m_tcpPort = tcp.captured(1).toUShort();
    m_wsPort = ws.captured(1).toUShort();
    return true;
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A simulator that ignores the polite request for 3 s is killed, so that a hanging one cannot
    // block the test run.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

qint64 SimProcess::processId() const
{
    return m_process.processId();
}

bool SimProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

QStringList SimProcess::loggedCommands() const
{
    QString text = readText(m_logPath);
    if (text.isEmpty())
        return {};
    // Without this the final newline would add an empty entry. "A\r\n\r\n" becomes "A" and "", the
    // latter a real empty command.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QStringList SimProcess::waitForLoggedCommands(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList lines = loggedCommands();
    while (lines.size() < count && !deadline.hasExpired()) {
        QThread::msleep(10);
        lines = loggedCommands();
    }
    // May hold fewer than count entries after a timeout, or more if further commands came in.
    return lines;
}

QString SimProcess::output() const
{
    return readText(m_outPath) + readText(m_errPath);
}
