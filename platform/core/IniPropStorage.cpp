#include "platform/core/IniPropStorage.h"

#include "platform/core/PlatformTexts.h"
#include "platform/core/SaveTarget.h"
#include "platform/core/TextHelpers.h"

#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Walks the file's entries (section headers and key lines) in file order, once.
template <typename OnEntry> Layout scan(const QByteArray& text, OnEntry&& onEntry)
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
            onEntry(e);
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
        onEntry(e);
        p = e.lineEnd;
    }
    return layout;
}

QByteArray lowered(const QByteArray& name)
{
    return name.toLower(); // ASCII letters only, as sameName()
}

} // namespace

// One change the next save makes: a key's new value, or the new lines of a list section.
struct TIniPropStorage::Edit
{
    bool isList = false;
    QByteArray section;
    QByteArray key;          // a value's key; empty for a list
    QByteArray value;        // a value's text
    QList<QByteArray> lines; // a list's "key=value" lines
};

namespace {

// Makes all edits in one pass over the file, with the result of making them one after the other:
// every line of a key gets its new value; the key lines of a list section give way to the new
// lines, which take the place of the first; keys not found are added after the last line of
// their section, in the order they were written, and sections not found to the end, each after
// a blank line. Linear in the size of the file, however many keys are written.

// Where applyEdits changes the text, in file order.
struct Change
{
    enum Kind
    {
        AppendToSection, // lines after the last line of an existing section
        NewSection,      // a header and its lines at the end
        ListBlock,       // lines in place of the first key line of a list section
        Replace,         // [pos, end) becomes data
        Remove,          // [pos, end) goes
    };
    qsizetype pos = 0;
    qsizetype end = 0;
    Kind kind = Replace;
    qsizetype sequence = 0; // keeps inserts at one place in the order of the edits
    QByteArray data;
    qsizetype edit = -1; // a list block: the edit whose lines it holds
};

QByteArray applyEdits(const QByteArray& text, const QList<TIniPropStorage::Edit>& edits)
{
    QHash<QByteArray, qsizetype> valueEdit; // "section\0key", lowered -> edit
    QHash<QByteArray, qsizetype> listEdit;  // section, lowered -> edit
    QHash<QByteArray, qsizetype> wanted;    // sections that edits touch, lowered -> last line's end
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const auto& e = edits.at(i);
        const QByteArray section = lowered(e.section);
        if (e.isList)
            listEdit.insert(section, i);
        else
            valueEdit.insert(section + '\0' + lowered(e.key), i);
        wanted.insert(section, -1);
    }

    QList<Change> changes;
    QList<bool> found(edits.size(), false);
    QByteArray lastSection;
    QByteArray sectionLow;
    bool sectionWanted = false;
    bool first = true;
    qsizetype sequence = 0;
    const Layout layout = scan(text, [&](const Entry& e) {
        if (first || e.section != lastSection) {
            first = false;
            lastSection = e.section;
            sectionLow = lowered(e.section);
            sectionWanted = wanted.contains(sectionLow);
        }
        if (!sectionWanted)
            return;
        wanted[sectionLow] = e.lineEnd;
        if (e.isSection)
            return;
        if (const auto list = listEdit.constFind(sectionLow); list != listEdit.constEnd()) {
            if (!found[*list]) {
                found[*list] = true;
                changes.append({e.lineStart, e.lineStart, Change::ListBlock, sequence++, {}, *list});
            }
            changes.append({e.lineStart, e.lineEnd, Change::Remove, sequence++, {}});
            return;
        }
        if (const auto value = valueEdit.constFind(sectionLow + '\0' + lowered(e.key));
            value != valueEdit.constEnd()) {
            found[*value] = true;
            changes.append({e.valueStart, e.valueEnd, Change::Replace, sequence++, edits.at(*value).value});
        }
    });
    for (Change& c : changes) {
        if (c.kind == Change::ListBlock) {
            for (const QByteArray& line : edits.at(c.edit).lines)
                c.data += line + layout.newLine;
        }
    }

    // Keys and lists not found, in the order written, after their section or in a new one.
    QList<QByteArray> newSections;             // lowered, in order of first edit
    QHash<QByteArray, Change> newSectionBlock; // lowered -> its block
    QHash<QByteArray, qsizetype> appendAt;     // lowered -> index in changes
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const auto& e = edits.at(i);
        if (found[i])
            continue;
        QByteArray lines;
        if (e.isList) {
            for (const QByteArray& line : e.lines)
                lines += line + layout.newLine;
            if (lines.isEmpty())
                continue;
        } else {
            lines = e.key + '=' + e.value + layout.newLine;
        }
        const QByteArray section = lowered(e.section);
        const qsizetype lastLineEnd = wanted.value(section, -1);
        if (lastLineEnd >= 0) {
            auto at = appendAt.constFind(section);
            if (at == appendAt.constEnd()) {
                changes.append({lastLineEnd, lastLineEnd, Change::AppendToSection, sequence++, {}});
                at = appendAt.insert(section, changes.size() - 1);
            }
            changes[*at].data += lines;
        } else {
            auto block = newSectionBlock.find(section);
            if (block == newSectionBlock.end()) {
                newSections << section;
                block = newSectionBlock.insert(section, {layout.bodyEnd, layout.bodyEnd, Change::NewSection,
                                                         0, '[' + e.section + ']' + layout.newLine});
            }
            block->data += lines;
        }
    }
    for (const QByteArray& section : std::as_const(newSections)) {
        Change block = newSectionBlock.value(section);
        block.sequence = sequence++;
        changes.append(block);
    }

    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        if (a.pos != b.pos)
            return a.pos < b.pos;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.sequence < b.sequence;
    });

    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 1024);
    qsizetype cursor = 0;
    auto endsLine = [&out]() { return isNewLine(out.back()); };
    for (const Change& c : std::as_const(changes)) {
        out.append(text.constData() + cursor, c.pos - cursor);
        cursor = c.pos;
        switch (c.kind) {
        case Change::AppendToSection:
            if (out.size() > layout.bodyStart && !endsLine())
                out += layout.newLine;
            out += c.data;
            break;
        case Change::NewSection:
            if (out.size() > layout.bodyStart) {
                if (!endsLine())
                    out += layout.newLine;
                out += layout.newLine;
            }
            out += c.data;
            break;
        case Change::ListBlock:
            out += c.data;
            break;
        case Change::Replace:
            out += c.data;
            cursor = c.end;
            break;
        case Change::Remove:
            cursor = c.end;
            break;
        }
    }
    out.append(text.constData() + cursor, text.size() - cursor);
    return out;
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

void TIniPropStorage::reparse() const
{
    // Parsed when first read: a save that reads nothing (closing the window) never parses.
    m_parseStale = true;
}

void TIniPropStorage::parseIfStale() const
{
    if (!m_parseStale)
        return;
    m_parseStale = false;
    m_parsed->ini.Reset();
    m_parsed->ini.LoadData(m_text.constData(), size_t(m_text.size()));
}

void TIniPropStorage::flush() const
{
    if (m_edits.isEmpty())
        return;
    m_text = applyEdits(m_text, m_edits);
    m_edits.clear();
    reparse();
}

namespace {

enum class FileState
{
    Missing,
    NotRegular, // a FIFO, socket, device or folder: never read nor written
    Unreadable,
    Read,
};

// Reads a regular file of at most maxSize bytes. Opened without blocking (a FIFO put in its
// place after the check cannot hold us) and checked on the open descriptor, so the type and
// size are those of what is read; a symbolic link counts as what it points to.
FileState readRegularFile(const QString& name, qint64 maxSize, QByteArray& bytes)
{
    bytes.clear();
    const QByteArray native = QFile::encodeName(name);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileState::Missing;
        struct stat st
        {
        };
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return FileState::NotRegular; // a socket cannot be opened at all
        return FileState::Unreadable;
    }
    FileState state = FileState::Read;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        state = FileState::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        state = FileState::NotRegular;
    } else if (st.st_size > maxSize) {
        state = FileState::Unreadable;
    } else {
        // The file may grow while we read: never more than the bound.
        bytes.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        for (;;) {
            if (done == bytes.size()) {
                if (bytes.size() > maxSize)
                    break;
                bytes.resize(qMin<qint64>(qint64(bytes.size()) * 2 + 4096, maxSize + 1));
            }
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                state = FileState::Unreadable;
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        bytes.resize(done);
        if (done > maxSize)
            state = FileState::Unreadable;
    }
    ::close(fd);
    if (state != FileState::Read)
        bytes.clear();
    return state;
}

} // namespace

bool TIniPropStorage::load()
{
    m_edits.clear();
    QByteArray data;
    const FileState state = readRegularFile(m_fileName, MaxFileSize, data);
    m_text = state == FileState::Read ? data : QByteArray();
    m_canReplace = state == FileState::Read || state == FileState::Missing;
    reparse();
    return m_canReplace;
}

void TIniPropStorage::loadText(const QByteArray& text)
{
    m_edits.clear();
    m_text = text;
    m_canReplace = true;
    reparse();
}

bool TIniPropStorage::save(QString* error)
{
    // What stands at the path is replaced only when it is a regular file (or none), and only
    // when it could be read, so that a file we could not read never loses what it held.
    QString reason = SaveTarget::refusal(m_fileName);
    if (reason.isEmpty() && !m_canReplace)
        reason = PlatformTexts::text("it could not be read, so it is left as it was");
    if (reason.isEmpty()) {
        flush();
        // Written unbuffered with every write checked: QSaveFile's buffered path reports success
        // for a file cut off by a full disk, and then renames it over the old one.
        if (SaveTarget::writeFile(m_fileName, m_text, &reason))
            return true;
    }
    if (error)
        *error = reason;
    return false;
}

const char* TIniPropStorage::rawValue(const QByteArray& section, const QByteArray& key) const
{
    flush();
    parseIfStale();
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

void TIniPropStorage::addEdit(Edit edit)
{
    // A second write of a key changes the first one's value, as it would change its line.
    for (Edit& e : m_edits) {
        if (e.isList == edit.isList && sameName(e.section, edit.section) && sameName(e.key, edit.key)) {
            e = std::move(edit);
            return;
        }
    }
    m_edits.append(std::move(edit));
}

void TIniPropStorage::writeString(const QString& key, const QString& value)
{
    Edit e;
    e.section = m_sectionName.toUtf8();
    e.key = key.toUtf8();
    e.value = encoded(Text::trimControl(value));
    addEdit(std::move(e));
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
    const int count =
        rawCount ? qMin(toInteger(Text::trimControl(QString::fromUtf8(rawCount))), MaxStrings) : 0;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const char* raw = rawValue(section, QByteArrayLiteral("Item") + QByteArray::number(i));
        lines << (raw ? QString::fromUtf8(raw) : QString());
    }
    return lines;
}

void TIniPropStorage::writeStrings(const QString& sectionSuffix, const QStringList& lines)
{
    Edit e;
    e.isList = true;
    e.section = listSection(sectionSuffix);
    if (!lines.isEmpty()) {
        e.lines << QByteArrayLiteral("Count=") + QByteArray::number(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            e.lines << QByteArrayLiteral("Item") + QByteArray::number(i) + '=' + encoded(lines.at(i));
    }
    addEdit(std::move(e));
}
