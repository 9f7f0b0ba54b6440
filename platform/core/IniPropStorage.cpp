#include "IniPropStorage.h"

#include "TextHelpers.h"

#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QFile>
#include <QList>
#include <QSaveFile>

// SimpleIni reads the file. Its own writer rebuilds the file from its model (it drops blank
// lines, spacing, comments at the end and any line it does not understand, and writes LF),
// so saving is done here instead, by editing the file's bytes. The scanner below locates
// entries exactly as SimpleIni's parser does (multi-line values, quotes and key-only lines
// off), so the line we rewrite is always the one SimpleIni reads.

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNewLine(char c)
{
    return c == '\r' || c == '\n';
}

bool isComment(char c)
{
    return c == ';' || c == '#';
}

// SimpleIni's default comparison: only ASCII letters fold.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    return Text::equalsAsciiCaseless(QByteArrayView(a), QByteArrayView(b));
}

struct Entry
{
    bool isSection = false;
    QByteArray section;
    QByteArray key;           // empty for a section header
    qsizetype lineStart = 0;  // keys: first byte of the line
    qsizetype valueStart = 0; // keys: the value without its surrounding blanks
    qsizetype valueEnd = 0;
    qsizetype lineEnd = 0; // past the line's end of line, if it has one
};

struct Layout
{
    QList<Entry> entries;
    qsizetype bodyStart = 0; // past a UTF-8 signature
    qsizetype bodyEnd = 0;   // where new sections go: SimpleIni stops reading at a NUL byte
    QByteArray newLine;      // the file's own line end, for the lines we add
};

Layout scan(const QByteArray& text)
{
    Layout layout;
    const char* d = text.constData();
    layout.bodyStart = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype end = text.indexOf('\0', layout.bodyStart);
    if (end < 0)
        end = text.size();
    layout.bodyEnd = end;

    layout.newLine = QByteArrayLiteral("\n");
    for (qsizetype i = layout.bodyStart; i < end; ++i) {
        if (d[i] == '\n')
            break;
        if (d[i] == '\r') {
            layout.newLine =
                (i + 1 < end && d[i + 1] == '\n') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
            break;
        }
    }

    auto skipNewLine = [&](qsizetype p) {
        return (d[p] == '\r' && p + 1 < end && d[p + 1] == '\n') ? p + 2 : p + 1;
    };

    QByteArray section;
    qsizetype p = layout.bodyStart;
    while (p < end) {
        while (p < end && isSpace(d[p]))
            ++p;
        if (p >= end)
            break;

        if (isComment(d[p])) {
            while (p < end && !isNewLine(d[p]))
                ++p;
            continue;
        }

        if (d[p] == '[') {
            const qsizetype bracket = p;
            ++p;
            while (p < end && isSpace(d[p])) // like SimpleIni, this crosses line ends
                ++p;
            const qsizetype nameStart = p;
            while (p < end && d[p] != ']' && !isNewLine(d[p]))
                ++p;
            if (p >= end && nameStart == end) {
                // A "[" with nothing after it would swallow a header added at the end.
                layout.bodyEnd = bracket;
                break;
            }
            if (p >= end || d[p] != ']') {
                // SimpleIni files the keys that follow a broken header under a name running
                // from the header into the next line, which matches no real section.
                section = QByteArrayLiteral("\n[broken header]");
                continue;
            }
            qsizetype nameEnd = p;
            while (nameEnd > nameStart && isSpace(d[nameEnd - 1]))
                --nameEnd;
            section = text.mid(nameStart, nameEnd - nameStart);
            while (p < end && !isNewLine(d[p]))
                ++p;
            Entry e;
            e.isSection = true;
            e.section = section;
            e.lineEnd = p < end ? skipNewLine(p) : p;
            layout.entries.append(e);
            continue;
        }

        const qsizetype keyStart = p;
        while (p < end && d[p] != '=' && !isNewLine(d[p]))
            ++p;
        if (p >= end || d[p] != '=')
            continue; // a line without "=" is skipped
        if (p == keyStart) {
            while (p < end && !isNewLine(d[p]))
                ++p;
            continue; // an empty key is skipped
        }
        qsizetype keyEnd = p;
        while (keyEnd > keyStart && isSpace(d[keyEnd - 1]))
            --keyEnd;

        ++p;
        while (p < end && !isNewLine(d[p]) && isSpace(d[p]))
            ++p;
        const qsizetype valueStart = p;
        while (p < end && !isNewLine(d[p]))
            ++p;
        qsizetype valueEnd = p;
        while (valueEnd > valueStart && isSpace(d[valueEnd - 1]))
            --valueEnd;

        Entry e;
        e.section = section;
        e.key = text.mid(keyStart, keyEnd - keyStart);
        e.lineStart = keyStart;
        while (e.lineStart > layout.bodyStart && !isNewLine(d[e.lineStart - 1]))
            --e.lineStart;
        e.valueStart = valueStart;
        e.valueEnd = valueEnd;
        e.lineEnd = p < end ? skipNewLine(p) : p;
        layout.entries.append(e);
        p = e.lineEnd;
    }
    return layout;
}

// Adds lines at the end of a section (after its last entry), or a new section at the end.
void appendToSection(QByteArray& text, const QByteArray& section, const QList<QByteArray>& lines)
{
    const Layout layout = scan(text);
    qsizetype pos = -1;
    for (const Entry& e : layout.entries) {
        if (sameName(e.section, section))
            pos = e.lineEnd;
    }
    QByteArray block;
    if (pos < 0) {
        pos = layout.bodyEnd;
        if (pos > layout.bodyStart) {
            if (!isNewLine(text.at(pos - 1)))
                block += layout.newLine;
            block += layout.newLine;
        }
        block += '[' + section + ']' + layout.newLine;
    } else if (pos > layout.bodyStart && !isNewLine(text.at(pos - 1))) {
        block += layout.newLine;
    }
    for (const QByteArray& line : lines)
        block += line + layout.newLine;
    text.insert(pos, block);
}

// Every occurrence is rewritten, so duplicates cannot bring an old value back.
void setValue(QByteArray& text, const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const Layout layout = scan(text);
    bool found = false;
    for (qsizetype i = layout.entries.size() - 1; i >= 0; --i) {
        const Entry& e = layout.entries.at(i);
        if (!e.isSection && sameName(e.section, section) && sameName(e.key, key)) {
            text.replace(e.valueStart, e.valueEnd - e.valueStart, value);
            found = true;
        }
    }
    if (!found)
        appendToSection(text, section, {key + '=' + value});
}

// Replaces the key lines of a section by new lines, which take the place of the first old
// key; other lines of the section (its header, comments) stay.
void replaceKeys(QByteArray& text, const QByteArray& section, const QList<QByteArray>& lines)
{
    const Layout layout = scan(text);
    qsizetype firstKey = -1;
    for (qsizetype i = layout.entries.size() - 1; i >= 0; --i) {
        const Entry& e = layout.entries.at(i);
        if (!e.isSection && sameName(e.section, section)) {
            text.remove(e.lineStart, e.lineEnd - e.lineStart);
            firstKey = e.lineStart;
        }
    }
    if (lines.isEmpty())
        return;
    if (firstKey < 0) {
        appendToSection(text, section, lines);
        return;
    }
    QByteArray block;
    for (const QByteArray& line : lines)
        block += line + layout.newLine;
    text.insert(firstKey, block);
}

// A value must stay on its line.
QByteArray encoded(const QString& s)
{
    QByteArray bytes = s.toUtf8();
    for (char& c : bytes) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return bytes;
}

int toInteger(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

struct TIniPropStorage::Parsed
{
    CSimpleIniA ini{true, false, false}; // UTF-8, last of duplicate keys wins, no multi-line values
};

TIniPropStorage::TIniPropStorage() : m_parsed(std::make_unique<Parsed>()) {}

TIniPropStorage::~TIniPropStorage() = default;

void TIniPropStorage::reparse()
{
    m_parsed->ini.Reset();
    m_parsed->ini.LoadData(m_text.constData(), size_t(m_text.size()));
}

bool TIniPropStorage::load()
{
    m_text.clear();
    m_canReplace = true;
    QFile file(m_fileName);
    if (file.exists()) {
        QByteArray data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            m_canReplace = false;
        else
            m_text = data;
    }
    reparse();
    return m_canReplace;
}

void TIniPropStorage::loadText(const QByteArray& text)
{
    m_text = text;
    m_canReplace = true;
    reparse();
}

bool TIniPropStorage::save()
{
    if (!m_canReplace)
        return false;
    // Until commit() the old file is untouched; an unfinished temporary file is removed.
    // Unbuffered, because a short write (full disk) must be seen: QSaveFile's buffered
    // path reports success for a file that was cut off, and then renames it over the old one.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(m_text) != m_text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

const char* TIniPropStorage::rawValue(const QByteArray& section, const QByteArray& key) const
{
    return m_parsed->ini.GetValue(section.constData(), key.constData(), nullptr);
}

bool TIniPropStorage::hasValue(const QString& key) const
{
    return rawValue(m_sectionName.toUtf8(), key.toUtf8()) != nullptr;
}

QString TIniPropStorage::readString(const QString& key, const QString& defaultValue) const
{
    const char* raw = rawValue(m_sectionName.toUtf8(), key.toUtf8());
    return raw ? Text::trimControl(QString::fromUtf8(raw)) : defaultValue;
}

int TIniPropStorage::readInteger(const QString& key, int defaultValue) const
{
    return hasValue(key) ? toInteger(readString(key)) : defaultValue;
}

bool TIniPropStorage::readBoolean(const QString& key, bool defaultValue) const
{
    return hasValue(key) ? readInteger(key) != 0 : defaultValue;
}

void TIniPropStorage::writeString(const QString& key, const QString& value)
{
    setValue(m_text, m_sectionName.toUtf8(), key.toUtf8(), encoded(Text::trimControl(value)));
    reparse();
}

void TIniPropStorage::writeInteger(const QString& key, int value)
{
    writeString(key, QString::number(value));
}

void TIniPropStorage::writeBoolean(const QString& key, bool value)
{
    writeString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray TIniPropStorage::listSection(const QString& sectionSuffix) const
{
    return (m_sectionName + QLatin1Char('.') + sectionSuffix).toUtf8();
}

QStringList TIniPropStorage::readStrings(const QString& sectionSuffix) const
{
    const QByteArray section = listSection(sectionSuffix);
    const char* rawCount = rawValue(section, QByteArrayLiteral("Count"));
    const int count = rawCount ? qMin(toInteger(Text::trimControl(QString::fromUtf8(rawCount))), MaxStrings) : 0;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const char* raw = rawValue(section, QByteArrayLiteral("Item") + QByteArray::number(i));
        lines << (raw ? QString::fromUtf8(raw) : QString());
    }
    return lines;
}

void TIniPropStorage::writeStrings(const QString& sectionSuffix, const QStringList& lines)
{
    QList<QByteArray> block;
    if (!lines.isEmpty()) {
        block << QByteArrayLiteral("Count=") + QByteArray::number(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            block << QByteArrayLiteral("Item") + QByteArray::number(i) + '=' + encoded(lines.at(i));
    }
    replaceKeys(m_text, listSection(sectionSuffix), block);
    reparse();
}
