// Where a saved file may go and how it is written: only a regular file or a new name is taken,
// and a write that runs out of room leaves the older file as it was and no temporary file behind.
#include "SpecialFiles.h"
#include "TestSupport.h"
#include "platform/core/SaveTarget.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A character device in folder: a copy of /dev/null where we may make one (as root), else a link
// to it, which is judged by what it points to.
bool makeDevice(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() == 0)
        return ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    return QFile::link(QStringLiteral("/dev/null"), path);
}

bool isCharDevice(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

const QByteArray kOlder = "the older file, whole\n";

} // namespace

class TestSaveTarget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusal_data();
    void refusal();
    void shortOfRoom_data();
    void shortOfRoom();
};

void TestSaveTarget::refusal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: taken
    QTest::newRow("a new name") << "new" << QString();
    QTest::newRow("a regular file") << "file" << QString();
    QTest::newRow("a link to a regular file") << "link to file" << QString();
    QTest::newRow("a device") << "device"
                              << "it is a device, not a regular file";
    QTest::newRow("a link to a device") << "link to device"
                                        << "it is a device, not a regular file";
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("a socket") << "socket"
                              << "it is a socket, not a regular file";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder, not a file";
    QTest::newRow("under a file") << "under a file"
                                  << "Not a directory";
}

// The check, and writing through it: what is refused is left as it was, and what is taken ends
// up holding exactly the bytes written.
void TestSaveTarget::refusal()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("older.pdf"));
    writeFile(file, kOlder);
    QString path = dir.filePath(QStringLiteral("report.pdf"));
    if (kind == QLatin1String("file"))
        path = file;
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(file, path));
    else if (kind == QLatin1String("device"))
        QVERIFY(makeDevice(path));
    else if (kind == QLatin1String("link to device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(makeFifo(path));
    else if (kind == QLatin1String("socket"))
        QVERIFY(makeSocketFile(path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("report.pdf")));
    else if (kind == QLatin1String("under a file"))
        path = file + QStringLiteral("/report.pdf");

    QCOMPARE(SaveTarget::refusal(path), reason);
    QCOMPARE(SaveTarget::acceptable(path), reason.isEmpty());

    struct stat before
    {
    };
    const bool existed = ::lstat(QFile::encodeName(path).constData(), &before) == 0;
    QString error;
    const QByteArray bytes = "new report\n";
    {
        // A write that opens the FIFO fails instead of hanging.
        std::optional<FifoRescue> rescue;
        if (kind == QLatin1String("fifo"))
            rescue.emplace(path, 3000);
        QCOMPARE(SaveTarget::writeFile(path, bytes, &error), reason.isEmpty());
        QVERIFY(!rescue || !rescue->fired());
    }
    if (reason.isEmpty()) {
        QVERIFY(error.isEmpty());
        QCOMPARE(readFile(path), bytes);
        return;
    }
    QCOMPARE(error, reason);
    struct stat after
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after) == 0, existed);
    if (existed) {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
    }
    if (kind.contains(QLatin1String("device")))
        QVERIFY(isCharDevice(path));
    QCOMPARE(readFile(file), kOlder);
    // No temporary file left behind.
    for (const QString& name :
         QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY2(name == QLatin1String("older.pdf") || name == QLatin1String("report.pdf"), qPrintable(name));
}

void TestSaveTarget::shortOfRoom_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("1 KB short (file size limit)") << "limit"
                                                  << "File too large";
    QTest::newRow("full (64 KB tmpfs)") << "tmpfs"
                                        << "No space left on device";
}

// Writing 100 KB where there is room for 1 KB less, in a child process so that the limit
// is its own: false with the system's reason, the older file whole, nothing else left.
void TestSaveTarget::shortOfRoom()
{
    QFETCH(QString, disk);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    constexpr qsizetype size = 100 * 1024;
    bool mounted = false;
    if (disk == QLatin1String("tmpfs")) {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        folder = dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("disk")));
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here");
        mounted = true;
    }
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    });
    const QString path = folder + QStringLiteral("/report.pdf");
    writeFile(path, kOlder);
    const QByteArray bytes(size, 'x');

    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The limit is crossed by a write, which then fails (EFBIG) instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        if (disk == QLatin1String("limit")) {
            const rlimit limit{rlim_t(size - 1024), rlim_t(size - 1024)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        QString error;
        const bool written = SaveTarget::writeFile(path, bytes, &error);
        const QByteArray out = (written ? "written" : error).toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray said;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(QString::fromUtf8(said), reason);
    QCOMPARE(readFile(path), kOlder);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("report.pdf")});
}

QTEST_GUILESS_MAIN(TestSaveTarget)
#include "tst_savetarget.moc"
