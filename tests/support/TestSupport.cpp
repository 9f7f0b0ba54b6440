/*
 * Helpers in three groups: robot text is turned into the form the robot sends or the rows a test
 * compares, files are read and written whole, and a test's surroundings are arranged and put back.
 * The functions share no state. Only WorkingFolder changes something for the whole process, the
 * current folder, so its objects have to be nested, the last one made going first.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

QStringList withoutClock(QStringList commands)
{
    commands.removeAll(QStringLiteral("GetTime"));
    return commands;
}

QString fixtureReply(const QString& file, const QString& echo)
{
    QFile f(QStringLiteral(QUORVEL_FIXTURES "/robot-replies/") + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype firstBreak = text.indexOf(QStringLiteral("\r\n"));
    // Plus 2 skips the CR LF itself: "# source\r\nA,1\r\n" gives "A,1\r\n". A capture without CR
    // LF gives an empty reply.
    const QString reply = firstBreak < 0 ? QString() : text.mid(firstBreak + 2);
    return echo.isEmpty() ? reply : echo + QStringLiteral("\r\n") + reply;
}

QString crlfLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QList<QStringList> scanRows(const QByteArray& reply)
{
    QList<QStringList> rows;
    for (const QString& line : QString::fromLatin1(reply).split(QStringLiteral("\r\n"))) {
        const QStringList f = line.split(QLatin1Char(','));
        bool ok = false;
        // The comma operator makes the test use ok, not the number, so a row starting with 0
        // counts, while a heading of four words does not.
        if (f.size() == 4 && (f[0].toInt(&ok), ok))
            rows << f;
    }
    return rows;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed check returns from this function only; the calling test runs on, already marked as
    // failed.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

WorkingFolder::WorkingFolder() : m_previous(QDir::currentPath())
{
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    // The folder is removed by m_dir's destructor, after this body, so both steps here come in
    // time for it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir::setCurrent(m_previous);
}

void endsWithThisProcess(QProcess& process)
{
    // Taken before the fork, because in the child getpid() would name the child.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // Between fork and exec: only async-signal-safe calls.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have gone before the request took effect.
        if (::getppid() != parent)
            ::_exit(127);
    });
}
