#pragma once

#include "platform/widgets/Dialogs.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Starts the whole program (main window, options dialog, controller) the way main() does,
// in a fresh temporary working folder, with every dialog answered by the test.
// Messages shown are recorded; questions get `yes`; the save dialog gets `saveFileName`, the open
// dialog `openFileName`.
class ProgramFixture
{
public:
    // iniText, when not null, is written to ./Quorvel.ini before the program starts.
    explicit ProgramFixture(const QString& iniText = QString());
    ~ProgramFixture();

    void start();
    // Starts with the window active on the Commands page, the clock and the repeat timer stopped,
    // so that only the test makes things happen (ticks are driven by hand). False when the
    // window did not become active.
    bool startOnCommandsPage();
    // Closes the main window (close handler, settings saved) and destroys the program.
    void stop();
    bool running() const { return m_running; }

    // Lets the event loop run so idle-time action updates happen.
    static void idle(int ms = 20);

    QString folder() const { return m_dir.path(); }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Quorvel.ini")); }
    QString readIni() const;

    QStringList messages;  // texts of message boxes shown
    QStringList errors;    // texts of error dialogs shown
    QStringList questions; // texts of Yes/Cancel questions asked
    bool yes = true;
    QString saveFileName;                 // empty: the save dialog is cancelled
    QStringList saveFileNames;            // answered first, one per dialog, before saveFileName
    QList<Dialogs::Request> saveRequests; // the save dialogs asked for, in order
    QString openFileName;                 // empty: the open dialog is cancelled

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
    bool m_running = false;
};
