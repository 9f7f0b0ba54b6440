#include "platform/core/PoFile.h"

#include <QFile>
#include <QStringDecoder>

#include <gettext-po.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libgettextpo reports problems through a C callback that must not return on a fatal one;
// we leave the parser with longjmp (only C frames lie between) and count the file as unreadable.
// An error it recovers from is noted with its line, and the parser goes on with the next entry.
struct Problems
{
    QList<int> lines;   // every error's line
    QList<int> damaged; // the lines of entries the parser may have kept in a form of its own
};
thread_local std::jmp_buf* t_abort = nullptr;
thread_local Problems* t_problems = nullptr;

int lineOf(size_t lineno)
{
    return lineno == size_t(-1) ? 0 : int(std::min<size_t>(lineno, INT_MAX));
}

void note(int line, bool damaged)
{
    if (!t_problems)
        return;
    if (!t_problems->lines.contains(line))
        t_problems->lines.append(line);
    if (damaged && line > 0)
        t_problems->damaged.append(line);
}

void onError(int severity, po_message_t, const char*, size_t lineno, size_t, int, const char*)
{
    if (severity == PO_SEVERITY_FATAL_ERROR && t_abort)
        std::longjmp(*t_abort, 1);
    if (severity >= PO_SEVERITY_ERROR)
        note(lineOf(lineno), true);
}

// Two places: a duplicate entry, which the parser has already left out (the first one stays).
void onError2(int severity, po_message_t, const char*, size_t lineno1, size_t, int, const char*, po_message_t,
              const char*, size_t lineno2, size_t, int, const char*)
{
    if (severity == PO_SEVERITY_FATAL_ERROR && t_abort)
        std::longjmp(*t_abort, 1);
    if (severity >= PO_SEVERITY_ERROR)
        note(lineOf(lineno1) > 0 ? lineOf(lineno1) : lineOf(lineno2), false);
}

// Reads the file; null on a fatal error.
po_file_t readChecked(const QByteArray& path, Problems& problems)
{
    static const po_xerror_handler handler = {onError, onError2};
    std::jmp_buf jump;
    // volatile: it is written between setjmp and a possible longjmp.
    po_file_t volatile file = nullptr;
    t_problems = &problems;
    t_abort = &jump;
    if (setjmp(jump) == 0)
        file = po_file_read(path.constData(), &handler);
    t_abort = nullptr;
    t_problems = nullptr;
    return file;
}

// The entry around a damaged line (from the blank line before it to the one after): its
// reference identifiers and context, which say which parsed entry came from it.
struct Block
{
    QStringList identifiers;
    QStringList contexts;
    QStringList msgids; // used only when the entry has neither
};

Block blockAround(const QByteArrayList& lines, int line)
{
    Block block;
    const auto blank = [&lines](qsizetype i) { return lines.at(i).trimmed().isEmpty(); };
    qsizetype first = std::min<qsizetype>(line - 1, lines.size() - 1);
    qsizetype last = first;
    while (first > 0 && !blank(first - 1))
        --first;
    while (last + 1 < lines.size() && !blank(last + 1))
        ++last;
    for (qsizetype i = first; i <= last && i >= 0; ++i) {
        const QByteArray text = lines.at(i).trimmed();
        if (text.startsWith("#:")) {
            for (const QByteArray& ref : text.mid(2).simplified().split(' '))
                block.identifiers << QString::fromUtf8(ref);
        } else if (text.startsWith("msgctxt \"")) {
            QByteArray context = text.mid(9);
            if (context.endsWith('"'))
                context.chop(1);
            block.contexts << QString::fromUtf8(context);
        } else if (text.startsWith("msgid \"")) {
            QByteArray msgid = text.mid(7);
            if (msgid.endsWith('"'))
                msgid.chop(1);
            block.msgids << QString::fromUtf8(msgid);
        }
    }
    return block;
}

// The message's reference comments, "file" or "file:line" each.
QByteArrayList references(po_message_t message)
{
    QByteArrayList parts;
    for (int i = 0;; ++i) {
        po_filepos_t pos = po_message_filepos(message, i);
        if (!pos)
            break;
        QByteArray part(po_filepos_file(pos));
        const size_t line = po_filepos_start_line(pos);
        if (line != size_t(-1))
            part += ':' + QByteArray::number(qulonglong(line));
        parts << part;
    }
    return parts;
}

} // namespace

QString TPoFile::normalizedIdentifier(const QString& id)
{
    QString s = id.trimmed();
    s.replace(QLatin1Char(':'), QLatin1Char('.'));
    return s.toLower();
}

std::optional<TPoFile> TPoFile::read(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // Only a regular file within the bound is read: the parser would wait on a FIFO for ever
    // and take a device or a huge file whole. Opened without waiting and checked on the open
    // descriptor, which the parser then reads, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    po_file_t file = nullptr;
    Problems problems;
    QByteArrayList rawLines; // only when an entry was damaged: to find what came of it
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxFileSize) {
        file = readChecked(QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd), problems);
        if (file && !problems.damaged.isEmpty()) {
            QByteArray raw(qsizetype(st.st_size), Qt::Uninitialized);
            qsizetype done = 0;
            while (done < raw.size()) {
                const ssize_t n = ::pread(fd, raw.data() + done, size_t(raw.size() - done), off_t(done));
                if (n <= 0)
                    break;
                done += n;
            }
            raw.resize(done);
            rawLines = raw.split('\n');
        }
    }
    ::close(fd);
    if (!file)
        return std::nullopt;
    // What the parser made of a damaged entry is not used.
    QStringList damagedIds, damagedContexts, damagedMsgids;
    for (const int line : std::as_const(problems.damaged)) {
        const Block block = blockAround(rawLines, line);
        for (const QString& id : block.identifiers)
            damagedIds << normalizedIdentifier(id);
        damagedContexts << block.contexts;
        if (block.identifiers.isEmpty() && block.contexts.isEmpty())
            damagedMsgids << block.msgids;
    }

    TPoFile result;
    result.m_skippedLines = problems.lines;

    // The header names the charset; anything but UTF-8 is converted when Qt knows it.
    std::optional<QStringDecoder> decoder;
    if (const char* header = po_file_domain_header(file, nullptr)) {
        if (char* charset = po_header_field(header, "Content-Type")) {
            const QByteArray ct(charset);
            free(charset);
            const qsizetype at = ct.toLower().indexOf("charset=");
            if (at >= 0) {
                const QByteArray name = ct.mid(at + 8).trimmed();
                if (!name.isEmpty() && name.toLower() != "utf-8" && name != "CHARSET") {
                    QStringDecoder d(name.constData());
                    if (d.isValid())
                        decoder.emplace(std::move(d));
                }
            }
        }
    }
    auto text = [&decoder](const char* s) -> QString {
        if (!s)
            return QString();
        if (decoder)
            return decoder->decode(QByteArrayView(s));
        return QString::fromUtf8(s);
    };

    const char* const* domains = po_file_domains(file);
    for (; domains && *domains; ++domains) {
        po_message_iterator_t it = po_message_iterator(file, *domains);
        while (po_message_t m = po_next_message(it)) {
            if (po_message_is_obsolete(m))
                continue;
            const char* id = po_message_msgid(m);
            if (!id || !*id) // the header
                continue;
            Entry e;
            QByteArrayList refs = references(m);
            if (!damagedIds.isEmpty()) {
                // The parser hands the comments of an entry it could not read to the next one.
                const qsizetype before = refs.size();
                refs.removeIf([&](const QByteArray& ref) {
                    return damagedIds.contains(normalizedIdentifier(text(ref.constData())));
                });
                if (before > 0 && refs.isEmpty())
                    continue; // the damaged entry itself
            }
            e.identifier = normalizedIdentifier(text(refs.join(' ').constData()));
            e.msgctxt = text(po_message_msgctxt(m));
            e.msgid = text(id);
            e.msgstr = text(po_message_msgstr(m));
            e.fuzzy = po_message_is_fuzzy(m) != 0;
            if ((!e.msgctxt.isEmpty() && damagedContexts.contains(e.msgctxt)) ||
                (e.identifier.isEmpty() && e.msgctxt.isEmpty() && damagedMsgids.contains(e.msgid)))
                continue;
            const qsizetype index = result.m_entries.size();
            result.m_entries.append(e);
            if (e.fuzzy || e.msgstr.isEmpty())
                continue;
            if (!e.identifier.isEmpty() && !result.m_byId.contains(e.identifier))
                result.m_byId.insert(e.identifier, index);
            if (!result.m_byMsgid.contains(e.msgid))
                result.m_byMsgid.insert(e.msgid, index);
        }
        po_message_iterator_free(it);
    }
    po_file_free(file);
    // Damaged with nothing usable left: no translation at all.
    if (!result.m_skippedLines.isEmpty() && result.m_byId.isEmpty() && result.m_byMsgid.isEmpty())
        return std::nullopt;
    std::sort(result.m_skippedLines.begin(), result.m_skippedLines.end());
    return result;
}

std::optional<TPoFile> TPoFile::parse(const QByteArray& bytes)
{
    if (bytes.size() > MaxFileSize)
        return std::nullopt;
    // libgettextpo reads only named files: hand it an anonymous in-memory one.
    const int fd = ::memfd_create("po", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            return std::nullopt;
        }
        done += n;
    }
    auto result = read(QStringLiteral("/proc/self/fd/%1").arg(fd));
    ::close(fd);
    return result;
}

QString TPoFile::byIdentifier(const QString& id) const
{
    const auto it = m_byId.constFind(normalizedIdentifier(id));
    return it == m_byId.constEnd() ? QString() : m_entries.at(*it).msgstr;
}

QString TPoFile::byMsgid(const QString& msgid) const
{
    const auto it = m_byMsgid.constFind(msgid);
    return it == m_byMsgid.constEnd() ? QString() : m_entries.at(*it).msgstr;
}
