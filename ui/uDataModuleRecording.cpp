// Options page, controller side: recording a session (every exchange and event of the link, to
// a file the user chooses) and opening a recording, which the simulator replays on a
// pseudo-terminal of its own so that every page can be looked at as it was.
#include "platform/core/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "robot/uSessionRecorder.h"
#include "rules/uStatusText.h"
#include "rules/uVersionFacts.h"
#include "rules/uVersionInfo.h"
#include "rules/ustrres.h"
#include "ui/recording/uReplaySimulator.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QDateTime>
#include <QMetaObject>

namespace {

// In the language in force, so not made once at start.
QString recordingFilter()
{
    return ustrres::recordingfiletype() + QStringLiteral("|*.jsonl|ALL|*.*");
}

} // namespace

void TModuleMain::actRecordSessionExecute()
{
    TSessionRecorder& recorder = *RobotConnect->Recorder;
    QString name = QStringLiteral("quorvel-session-%1.jsonl")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")));
    if (!Dialogs::saveFile(recordingFilter(), QStringLiteral("."), name))
        return;
    QString error;
    if (!recorder.start(name, VersionInfo::VersionText(4), &error)) {
        Dialogs::showMessage(ustrres::errorstartrecording().arg(name, error));
        return;
    }
    // From then on: a link already open is where the exchanges go.
    if (RobotConnect->Connected)
        recorder.connected(RobotConnect->Endpoint);
}

void TModuleMain::actStopRecordingExecute()
{
    RobotConnect->Recorder->stop();
}

void TModuleMain::actStopRecordingUpdate(TAction*)
{
    actStopRecording->setEnabled(RobotConnect->Recorder->isRecording());
}

void TModuleMain::WatchRecorder()
{
    // The robot's identity as the version box reads it.
    RobotConnect->Recorder->ReadRobot = [](const QByteArray& reply, Recording::Entry* robot) {
        const VersionFacts::Facts facts = VersionFacts::readVersion(QString::fromLatin1(reply));
        robot->model = facts.model;
        robot->software = facts.software;
        robot->serial = facts.serialNumber;
        robot->laser = facts.laserFirmware;
        return !facts.isEmpty();
    };
    // Called on the thread of the exchange that failed to write: the message waits for the
    // window's own turn.
    RobotConnect->Recorder->OnEnded = [this](TSessionRecorder::End why, const QString& detail) {
        const QString path = RobotConnect->Recorder->status().path;
        const QString text = why == TSessionRecorder::End::SizeLimit
                                 ? ustrres::recordingfull().arg(path).arg(Recording::kMaxBytes / 1000000)
                                 : ustrres::recordingwritefailed().arg(path, detail);
        QMetaObject::invokeMethod(
            this, [text] { Guard::guarded([&] { Dialogs::showMessage(text); }); }, Qt::QueuedConnection);
    };
}

void TModuleMain::actOpenRecordingExecute()
{
    QString name;
    if (!Dialogs::openFile(recordingFilter(), QStringLiteral("."), name))
        return;
    QDateTime recordedAt;
    QString error;
    if (!TReplaySimulator::readStart(name, &recordedAt, &error)) {
        Dialogs::showMessage(ustrres::errornotrecording().arg(name, error));
        return;
    }
    if (TReplaySimulator::executable().isEmpty()) {
        Dialogs::showMessage(ustrres::errornosimulator());
        return;
    }
    // Whatever the link reached before (a robot, an earlier replay) is left first.
    if (RobotConnect->Connected)
        actDisconnectExecute();
    EndReplay();
    auto replay = std::make_unique<TReplaySimulator>();
    if (!replay->start(name, &error)) {
        Dialogs::showMessage(ustrres::errorstartreplay().arg(name, error));
        return;
    }
    try {
        RobotConnect->ConnectSerial(replay->devicePath());
    } catch (const ETransportError& e) {
        Dialogs::showMessage(ustrres::errorstartreplay().arg(name, e.message()));
        return;
    }
    m_replay = std::move(replay);
    ShowConnected(name);
}

void TModuleMain::EndReplay()
{
    if (!m_replay)
        return;
    if (Replaying())
        RobotConnect->Disconnect();
    m_replay.reset();
}

bool TModuleMain::Replaying() const
{
    return m_replay && RobotConnect->Endpoint == m_replay->devicePath();
}

QString TModuleMain::RecordingStatus() const
{
    const TSessionRecorder::Status status = RobotConnect->Recorder->status();
    return status.active ? StatusText::recordingText(status.exchanges, status.bytes) : QString();
}

QString TModuleMain::ReplayStatus() const
{
    return Replaying() ? StatusText::replayText(m_replay->file(), m_replay->recordedAt()) : QString();
}
