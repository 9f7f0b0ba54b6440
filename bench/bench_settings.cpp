// How long closing the window spends saving a large settings file: the file read, the program's
// twenty values and a 30-line history written, the file replaced (temporary file + rename).
// Files of 5, 16 (the largest that is read) and 100 MB, made large by other programs' keys in a
// section of their own ("foreign") or by duplicates of our own keys, each of which is rewritten
// ("duplicates"). 100 MB is above the size bound, so that row starts from the bytes (loadText)
// instead of the file; the rest is the same. Figures are medians, in ms and MB/s.
// Usage: bench_settings [runs]   (default 5)

#include "TestSupport.h"
#include "platform/core/IniPropStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kTextKeys[] = {"cbRepeatTime4_Text", "cbRepeatTime5_Text", "cbRepeatTime6_Text",
                                 "cbRepeatTime7_Text", "cbRepeatTime8_Text", "cbRepeatTime9_Text",
                                 "edCmd4_Text",        "edCmd5_Text",        "edCmd6_Text",
                                 "edCmd7_Text",        "edCmd8_Text",        "edCmd9_Text",
                                 "textComPortN_Text"};
const char* const kFlagKeys[] = {"chAutoConnect_Checked", "chAutoDetectPort_Checked",
                                 "chSaveLogToFile_Checked", "chSeparateCmd_Checked"};

QByteArray makeFile(qint64 size, bool duplicates)
{
    QByteArray text = "[MainForm]\nfrmMain_Width=700\nfrmMain_Height=450\n";
    if (!duplicates)
        text += "[Foreign]\n";
    qint64 i = 0;
    while (text.size() < size) {
        if (duplicates)
            text += QByteArray(kTextKeys[i % 13]) + "=GetVersion\n";
        else
            text += "foreign" + QByteArray::number(i) + "=some value of another program\n";
        ++i;
    }
    text += "[MainForm.edCmd4_Items]\nCount=1\nItem0=GetVersion\n";
    return text;
}

void writeValues(TIniPropStorage& store)
{
    for (const char* key : kTextKeys)
        store.writeString(QLatin1String(key), QStringLiteral("GetCharger"));
    for (const char* key : kFlagKeys)
        store.writeBoolean(QLatin1String(key), true);
    QStringList history;
    for (int i = 0; i < 30; ++i)
        history << QStringLiteral("Command %1").arg(i);
    store.writeStrings(QStringLiteral("edCmd4_Items"), history);
    store.writeInteger(QStringLiteral("frmMain_Width"), 640);
    store.writeInteger(QStringLiteral("frmMain_Height"), 480);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    WorkingFolder folder;
    std::printf("%-10s %-10s %10s %10s\n", "file", "made by", "save ms", "MB/s");
    for (const int mb : {5, 16, 100}) {
        for (const bool duplicates : {false, true}) {
            const qint64 size = mb == 16 ? TIniPropStorage::MaxFileSize : qint64(mb) * 1024 * 1024;
            const QByteArray content = makeFile(size, duplicates);
            std::vector<double> ms;
            for (int r = 0; r < runs; ++r) {
                writeFile(QStringLiteral("Quorvel.ini"), content);
                QElapsedTimer timer;
                timer.start();
                TIniPropStorage store;
                if (content.size() <= TIniPropStorage::MaxFileSize)
                    store.load();
                else
                    store.loadText(readFile(QStringLiteral("Quorvel.ini")));
                writeValues(store);
                if (!store.save()) {
                    std::fprintf(stderr, "save failed\n");
                    return 1;
                }
                ms.push_back(timer.nsecsElapsed() / 1e6);
            }
            const double m = median(ms);
            std::printf("%-10s %-10s %10.0f %10.0f\n", qPrintable(QStringLiteral("%1 MB").arg(mb)),
                        duplicates ? "duplicates" : "foreign", m,
                        (content.size() / 1048576.0) / (m / 1000.0));
        }
    }
    return 0;
}
