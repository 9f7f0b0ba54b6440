// Every reader that takes outside input, over the real replies and files the fuzzers start
// from and over each input a fuzzer once found failing (tests/fixtures/fuzz/<target>/): a
// reader that crashes, trips a sanitizer in `make test-sanitize` or breaks one of its checks
// stops this test.
#include "FuzzTargets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

class TestFuzzCases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inputs_data();
    void inputs();
};

void TestFuzzCases::inputs_data()
{
    QTest::addColumn<int>("target");
    for (int i = 0; fuzzTargets[i].name; ++i)
        QTest::newRow(fuzzTargets[i].name) << i;
}

void TestFuzzCases::inputs()
{
    QFETCH(int, target);
    const FuzzTarget& t = fuzzTargets[target];
    const QDir tests(QStringLiteral(QUORVEL_FIXTURES "/.."));
    const QStringList seedFolders = QString::fromLatin1(t.seeds).split(QLatin1Char(';'));
    QStringList folders = seedFolders;
    // A reader of no robot reply keeps its seeds with the failing inputs.
    const QString found = QStringLiteral("fixtures/fuzz/") + QLatin1String(t.name);
    if (!folders.contains(found))
        folders << found;
    int seeds = 0;
    for (const QString& folder : folders) {
        QDirIterator it(tests.filePath(folder), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray data = file.readAll();
            t.run(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
            if (seedFolders.contains(folder))
                ++seeds;
        }
    }
    // A target without seeds would start from nothing and cover little.
    QVERIFY2(seeds > 0, t.seeds);
    t.run(nullptr, 0);
}

QTEST_GUILESS_MAIN(TestFuzzCases)
#include "tst_fuzzcases.moc"
