/*
 * Answers robot command lines from a session recording in JSON Lines. Loading files each exchange
 * in a hash under its normalised command, and answering builds the key with the same function, so
 * blanks and letter case do not affect a match. Each key holds its replies in file order and a
 * position that moves on as they are played. A command without an entry gets an answer made up on
 * the spot.
 */
#include "SimReplay.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Echo, CR LF, body, Ctrl-Z: "GetX" with an empty body becomes "GetX\r\n\x1a".
QByteArray framed(const QByteArray& line, const QByteArray& body)
{
    return line + "\r\n" + body + '\x1a';
}

} // namespace

bool SimReplay::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return loadBytes(file.readAll(), error);
}

bool SimReplay::loadBytes(const QByteArray& data, QString* error)
{
    m_replies.clear();
    m_count = 0;
    // A file that ends in LF gives an empty last piece, which is skipped as blank. A broken line
    // before that LF is therefore an error, not a cut-off write.
    const QList<QByteArray> lines = data.split('\n');
    bool first = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
            // The last piece has no LF after it: a write the crash cut short.
            if (i == lines.size() - 1)
                break;
            *error = QStringLiteral("line %1 is not a recording line").arg(i + 1);
            return false;
        }
        const QJsonObject o = doc.object();
        const QString type = o.value(QLatin1String("type")).toString();
        if (first) {
            if (type != QLatin1String("recording")) {
                *error = QStringLiteral("not a session recording (its first line names no recording)");
                return false;
            }
            first = false;
            continue;
        }
        if (type != QLatin1String("exchange"))
            continue;
        const QString reply = o.value(QLatin1String("reply")).toString();
        if (std::any_of(reply.begin(), reply.end(), [](QChar c) { return c.unicode() > 0xFF; })) {
            *error = QStringLiteral("line %1 holds a reply character beyond U+00FF").arg(i + 1);
            return false;
        }
        // A missing or non-numeric time counts as 0. The clamp below holds it to one hour, so
        // 7200000 becomes 3600000.
        const double ms = o.value(QLatin1String("ms")).toDouble();
        Replies& replies = m_replies[keyOf(o.value(QLatin1String("command")).toString())];
        replies.replies.append(Recorded{reply.toLatin1(), int(std::clamp(ms, 0.0, 3600000.0))});
        ++m_count;
    }
    // Also reached when the only line is a cut-off header, since the loop then ends before any
    // header was accepted.
    if (first) {
        *error = QStringLiteral("not a session recording (empty)");
        return false;
    }
    return true;
}

// "  setmotor   100 200 " becomes "SETMOTOR 100 200"; the order of the arguments still counts.
QString SimReplay::keyOf(const QString& command)
{
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    QStringList words = command.trimmed().split(blanks, Qt::SkipEmptyParts);
    for (QString& word : words)
        word = word.toUpper();
    return words.join(QLatin1Char(' '));
}

QByteArray SimReplay::reply(const QByteArray& line, int* recordedMs)
{
    *recordedMs = 0;
    const QString key = keyOf(QString::fromLatin1(line));
    const auto found = m_replies.find(key);
    if (found != m_replies.end() && !found->replies.isEmpty()) {
        const Recorded& recorded = found->replies.at(found->next);
        // Played in order, then the last one for ever: a scan sequence runs as it ran.
        found->next = std::min(found->next + 1, found->replies.size() - 1);
        *recordedMs = recorded.ms;
        // Goes out as recorded, without framed(): echo and terminator must already be in the
        // recording.
        return recorded.reply;
    }
    const QString word = key.section(QLatin1Char(' '), 0, 0);
    // A setting the recording never sent (another speed, distance, time): the robot takes it
    // and says nothing but the echo, as it does for every setting.
    if (word.isEmpty() || word.startsWith(QLatin1String("SET")) || word == QLatin1String("TESTMODE"))
        return framed(line, QByteArray());
    return framed(line, "Unknown Cmd: '" + line + "'\r\n");
}
