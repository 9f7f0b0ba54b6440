#include "platform/core/PoFile.h"

#include <QFile>
#include <QStringDecoder>

#include <gettext-po.h>

#include <csetjmp>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libgettextpo reports problems through a C callback that must not return on a fatal one;
// we leave the parser with longjmp (only C frames lie between) and count the file as unreadable.
thread_local std::jmp_buf* t_abort = nullptr;
thread_local bool t_failed = false;

void onError(int severity, po_message_t, const char*, size_t, size_t, int, const char*)
{
    if (severity >= PO_SEVERITY_ERROR)
        t_failed = true;
    if (severity == PO_SEVERITY_FATAL_ERROR && t_abort)
        std::longjmp(*t_abort, 1);
}

void onError2(int severity, po_message_t, const char*, size_t, size_t, int, const char*, po_message_t,
              const char*, size_t, size_t, int, const char*)
{
    onError(severity, nullptr, nullptr, 0, 0, 0, nullptr);
}

// Reads the file; null when the parser reported any error.
po_file_t readChecked(const QByteArray& path)
{
    static const po_xerror_handler handler = {onError, onError2};
    std::jmp_buf jump;
    // volatile: it is written between setjmp and a possible longjmp.
    po_file_t volatile file = nullptr;
    t_failed = false;
    t_abort = &jump;
    if (setjmp(jump) == 0)
        file = po_file_read(path.constData(), &handler);
    t_abort = nullptr;
    po_file_t result = file;
    if (result && t_failed) {
        po_file_free(result);
        result = nullptr;
    }
    return result;
}

QByteArray referenceLine(po_message_t message)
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
    return parts.join(' ');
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
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxFileSize)
        file = readChecked(QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd));
    ::close(fd);
    if (!file)
        return std::nullopt;

    TPoFile result;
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
            e.identifier = normalizedIdentifier(text(referenceLine(m).constData()));
            e.msgctxt = text(po_message_msgctxt(m));
            e.msgid = text(id);
            e.msgstr = text(po_message_msgstr(m));
            e.fuzzy = po_message_is_fuzzy(m) != 0;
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
