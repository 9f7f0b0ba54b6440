/*
 * Turns recording entries into lines of JSON and back. lineOf writes one entry as one compact
 * object ended by a newline; read cuts the data at the newlines, has readLine fill an entry from
 * each line and collects them in order. The switches in lineOf and readLine have to agree on the
 * keys of each kind, or a value written is lost on reading. A bad line ends the reading with an
 * error, except an unfinished last one, which only marks the contents as truncated.
 */
#include "robot/uRecording.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace Recording {

namespace {

struct KindName
{
    Entry::Kind kind;
    const char* name;
};
// Writing and reading share this table, so a kind reads back from the name it was written with.
// Other has no row: kindOf gives it for any name not listed, and nameOf turns it into an empty
// type, which readLine refuses.
constexpr KindName kKinds[] = {
    {Entry::Kind::Header, "recording"},
    {Entry::Kind::Connect, "connect"},
    {Entry::Kind::Exchange, "exchange"},
    {Entry::Kind::Robot, "robot"},
    {Entry::Kind::Disconnect, "disconnect"},
    {Entry::Kind::Lost, "lost"},
    {Entry::Kind::Stop, "stop"},
};

QString nameOf(Entry::Kind kind)
{
    for (const KindName& k : kKinds) {
        if (k.kind == kind)
            return QLatin1String(k.name);
    }
    return QString();
}

Entry::Kind kindOf(const QString& name)
{
    for (const KindName& k : kKinds) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return Entry::Kind::Other;
}

QString timeText(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QString lineError(qsizetype number, const QString& what)
{
    return QStringLiteral("line %1: %2").arg(number).arg(what);
}

// One line read; false when it is no object with a type.
bool readLine(const QByteArray& line, Entry* entry, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("not an object");
        return false;
    }
    const QJsonObject o = doc.object();
    const QString type = o.value(QLatin1String("type")).toString();
    if (type.isEmpty()) {
        *error = QStringLiteral("no type");
        return false;
    }
    entry->kind = kindOf(type);
    // A missing or unreadable time is no error; it leaves an invalid QDateTime.
    entry->at = QDateTime::fromString(o.value(QLatin1String("at")).toString(), Qt::ISODateWithMs);
    // A missing key, or one that holds no string, gives an empty text. lineOf counts on this when
    // it leaves out an empty serial, laser or why.
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    // Only the keys of the line's own type: an entry holds what its line would be written with.
    switch (entry->kind) {
    case Entry::Kind::Header:
        entry->program = text("program");
        entry->version = text("version");
        break;
    case Entry::Kind::Connect:
        entry->address = text("address");
        break;
    case Entry::Kind::Exchange: {
        entry->command = text("command");
        // Code points above U+00FF cannot come from a byte: such a reply was not written by us.
        const QString reply = text("reply");
        for (const QChar c : reply) {
            if (c.unicode() > 0xFF) {
                *error = QStringLiteral("a reply character beyond U+00FF");
                return false;
            }
        }
        // Exact after the check above: each character goes back to the one byte that lineOf made
        // it from.
        entry->reply = reply.toLatin1();
        entry->ms = o.value(QLatin1String("ms")).toDouble();
        break;
    }
    case Entry::Kind::Robot:
        entry->model = text("model");
        entry->software = text("software");
        entry->serial = text("serial");
        entry->laser = text("laser");
        break;
    case Entry::Kind::Lost:
    case Entry::Kind::Stop:
        entry->why = text("why");
        break;
    case Entry::Kind::Disconnect:
    case Entry::Kind::Other:
        break;
    }
    return true;
}

} // namespace

QByteArray lineOf(const Entry& entry)
{
    QJsonObject o;
    o.insert(QLatin1String("type"), nameOf(entry.kind));
    o.insert(QLatin1String("at"), timeText(entry.at));
    switch (entry.kind) {
    case Entry::Kind::Header:
        o.insert(QLatin1String("program"), entry.program);
        o.insert(QLatin1String("version"), entry.version);
        o.insert(QLatin1String("format"), kFormat);
        break;
    case Entry::Kind::Connect:
        o.insert(QLatin1String("address"), entry.address);
        break;
    case Entry::Kind::Exchange:
        o.insert(QLatin1String("command"), entry.command);
        // One code point per byte: JSON writes them as UTF-8 or escapes, and both read back.
        o.insert(QLatin1String("reply"), QString::fromLatin1(entry.reply));
        // Microseconds: a reply over a pty takes less than one millisecond.
        o.insert(QLatin1String("ms"), std::round(entry.ms * 1000.0) / 1000.0);
        break;
    case Entry::Kind::Robot:
        o.insert(QLatin1String("model"), entry.model);
        o.insert(QLatin1String("software"), entry.software);
        if (!entry.serial.isEmpty())
            o.insert(QLatin1String("serial"), entry.serial);
        if (!entry.laser.isEmpty())
            o.insert(QLatin1String("laser"), entry.laser);
        break;
    case Entry::Kind::Lost:
    case Entry::Kind::Stop:
        if (!entry.why.isEmpty())
            o.insert(QLatin1String("why"), entry.why);
        break;
    case Entry::Kind::Disconnect:
    case Entry::Kind::Other:
        break;
    }
    // Compact output has no line breaks of its own, and JSON escapes those inside a reply, so this
    // newline is the only one in the line and read can cut there.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

Contents read(const QByteArray& data)
{
    Contents contents;
    qsizetype start = 0;
    qsizetype number = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\n', start);
        const bool ended = end >= 0;
        // Without a further newline the line runs to the end of the data: "a\nb" gives "a" with
        // ended true, then "b" with ended false, and start reaches the size.
        const QByteArray line = data.mid(start, (ended ? end : data.size()) - start);
        start = ended ? end + 1 : data.size();
        ++number;
        // Blank lines are skipped but already counted, so the number in an error matches the line
        // in the file.
        if (line.trimmed().isEmpty())
            continue;
        Entry entry;
        QString why;
        if (!readLine(line, &entry, &why)) {
            // Only the last line can lack its newline, so a bad one there is taken as cut off and
            // the entries before it stand. A bad line that has its newline voids the whole
            // recording.
            if (!ended) {
                contents.truncated = true;
                break;
            }
            contents.error = lineError(number, why);
            contents.entries.clear();
            return contents;
        }
        // Nothing is collected until a header has been accepted, so this tests the first line that
        // is not blank. It comes before the skip below so that an unknown type cannot stand in
        // front of the header.
        if (contents.entries.isEmpty() && entry.kind != Entry::Kind::Header) {
            contents.error = lineError(number, QStringLiteral("not a recording's first line"));
            return contents;
        }
        if (entry.kind == Entry::Kind::Other)
            continue;
        contents.entries.append(entry);
    }
    // Reached with no entries when the data is empty or blank, or when its only line was cut off;
    // in that last case truncated is set as well.
    if (contents.entries.isEmpty() && contents.error.isEmpty())
        contents.error = QStringLiteral("no recording's first line");
    return contents;
}

} // namespace Recording
