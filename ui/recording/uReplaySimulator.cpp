/*
 * Runs an external simulator process that replays a recording on a pseudo-terminal, and keeps that
 * process, its temporary folder and the recording's details as one set. A start first stops the
 * old replay, checks the recording's first line, finds the executable, launches it and waits for
 * its device. The members are filled in only once all of that has succeeded, so a failed start
 * leaves the object stopped. The waits block the calling thread.
 */
#include "ui/recording/uReplaySimulator.h"

#include "robot/uRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSimulator = QStringLiteral("quorvel-robot-sim");
// The first line is short; a longer one is no recording of ours.
constexpr qint64 kHeaderMaxBytes = 64 * 1024;
// Applied twice in a start, to the launch and then to the wait for the first output line, so the
// two together may take about 20 seconds.
constexpr int kStartTimeoutMs = 10000;

} // namespace

TReplaySimulator::~TReplaySimulator()
{
    stop();
}

bool TReplaySimulator::readStart(const QString& path, QDateTime* at, QString* error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // A first line cut off by the cap, or ending the file without a newline, is given one before
    // parsing. An empty error is then taken to mean at least one entry.
    const QByteArray first = file.readLine(kHeaderMaxBytes);
    const Recording::Contents contents = Recording::read(first.endsWith('\n') ? first : first + '\n');
    if (!contents.error.isEmpty()) {
        *error = contents.error;
        return false;
    }
    *at = contents.entries.constFirst().at;
    return true;
}

QString TReplaySimulator::executable()
{
    // The build folder keeps it in sim/ beside app/ and tests/; the package in bin/ above the
    // program's own folder.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(kSimulator), here.filePath(QStringLiteral("../sim/") + kSimulator),
          here.filePath(QStringLiteral("../../bin/") + kSimulator)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QStandardPaths::findExecutable(kSimulator);
}

bool TReplaySimulator::start(const QString& path, QString* error)
{
    stop();
    QDateTime at;
    if (!readStart(path, &at, error))
        return false;
    const QString program = executable();
    // A missing simulator is reported with an empty error text, which the caller has to word
    // itself.
    if (program.isEmpty()) {
        *error = QString();
        return false;
    }
    auto dir =
        std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("quorvel-replay-XXXXXX")));
    if (!dir->isValid()) {
        *error = dir->errorString();
        return false;
    }
    const QString device = dir->filePath(QStringLiteral("ttyReplay"));
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(
        {QStringLiteral("--replay"), QFileInfo(path).absoluteFilePath(), QStringLiteral("--pty"), device});
    // Standard output is matched against the "pty " line, while standard error is kept apart to
    // serve as the failure text.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start();
    if (!process->waitForStarted(kStartTimeoutMs)) {
        *error = process->errorString();
        return false;
    }
    // Ready once it has printed its "pty /dev/pts/N" line.
    QElapsedTimer waited;
    waited.start();
    QByteArray out;
    while (!out.contains('\n') && waited.elapsed() < kStartTimeoutMs) {
        if (process->state() != QProcess::Running)
            break;
        process->waitForReadyRead(100);
        out += process->readAllStandardOutput();
    }
    if (!out.startsWith("pty ") || !QFileInfo::exists(device)) {
        // A simulator that is just exiting gets half a second to finish, so that its error output
        // is complete when read.
        process->waitForFinished(500);
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        *error = said.isEmpty() ? QStringLiteral("no pseudo-terminal came up") : said;
        process->kill();
        process->waitForFinished(2000);
        return false;
    }
    m_dir = std::move(dir);
    m_process = std::move(process);
    m_device = device;
    m_file = path;
    m_recordedAt = at;
    return true;
}

void TReplaySimulator::stop()
{
    if (m_process) {
        m_process->terminate();
        if (!m_process->waitForFinished(2000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    // The process goes before the folder, because the device link it serves lies in there.
    m_process.reset();
    m_dir.reset();
    m_device.clear();
    m_file.clear();
    m_recordedAt = QDateTime();
}

bool TReplaySimulator::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}
