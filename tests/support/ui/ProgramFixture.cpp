/*
 * Runs the program inside a test, with its working folder and dialogs in the test's hands. The
 * constructor enters the temporary folder and installs the dialog responder before start() creates
 * the program. The responder reads the public reply fields when a dialog opens, so a test can
 * change them from one dialog to the next.
 */
#include "ProgramFixture.h"

#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"
#include "ui/uProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

ProgramFixture::ProgramFixture(const QString& iniText)
{
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    // An empty but non-null text still creates the file, with nothing in it.
    if (!iniText.isNull()) {
        QFile f(iniPath());
        if (f.open(QIODevice::WriteOnly))
            f.write(iniText.toUtf8());
    }
    Dialogs::setResponder([this](const Dialogs::Request& r) {
        Dialogs::Reply reply;
        switch (r.kind) {
        case Dialogs::Kind::Message:
            messages << r.text;
            break;
        case Dialogs::Kind::Error:
            errors << r.text;
            break;
        case Dialogs::Kind::YesCancel:
            questions << r.text;
            reply.answer = yes ? Dialogs::Answer::Yes : Dialogs::Answer::Cancel;
            break;
        case Dialogs::Kind::SaveFile:
            saveRequests << r;
            // An empty name in saveFileNames cancels just that one dialog.
            reply.fileName = saveFileNames.isEmpty() ? saveFileName : saveFileNames.takeFirst();
            reply.answer = reply.fileName.isEmpty() ? Dialogs::Answer::Cancel : Dialogs::Answer::Ok;
            break;
        case Dialogs::Kind::OpenFile:
            reply.answer = openFileName.isEmpty() ? Dialogs::Answer::Cancel : Dialogs::Answer::Ok;
            reply.fileName = openFileName;
            break;
        }
        return reply;
    });
}

ProgramFixture::~ProgramFixture()
{
    // The program closes first, while its dialogs are still answered and the temporary folder is
    // current. The responder holds this, so it must be cleared before the object goes.
    stop();
    Dialogs::clearResponder();
    QDir::setCurrent(m_oldCwd);
}

void ProgramFixture::start()
{
    Program::create();
    m_running = true;
    idle();
}

bool ProgramFixture::startOnCommandsPage()
{
    start();
    ModuleMain->TimerGetTime->stop();
    ModuleMain->TimerRunCmd->stop();
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet6);
    frmMain->activateWindow();
    return QTest::qWaitForWindowActive(frmMain);
}

void ProgramFixture::stop()
{
    // Lets the destructor follow a test's own stop() without destroying the program twice.
    if (!m_running)
        return;
    Program::destroy();
    m_running = false;
}

void ProgramFixture::idle(int ms)
{
    // A real loop that blocks between events: QTest::qWait only polls, and the idle-time
    // action update runs when the loop is about to block.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString ProgramFixture::readIni() const
{
    QFile f(iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
