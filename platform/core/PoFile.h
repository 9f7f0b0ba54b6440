#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One GNU gettext PO file, read with libgettextpo and kept as the entries a translation can use.
// No widgets: the window translation (Translator.h) and the resource strings build on this.
class TPoFile
{
public:
    struct Entry
    {
        QString identifier; // the reference comment line, ":" read as ".", e.g. "tfrmmain.button4.caption"
        QString msgctxt;
        QString msgid;
        QString msgstr;
        bool fuzzy = false;
    };

    // The file's entries, or nothing when it cannot be read, is damaged beyond use (an error the
    // parser cannot recover from, or no usable entry left), is not a regular file (a FIFO, a
    // device; a link by its target) or is larger than MaxFileSize. An entry the parser cannot
    // read is left out and its line noted (skippedLines); the others are used. Never raises,
    // never waits, never writes to the terminal.
    static std::optional<TPoFile> read(const QString& path);
    // The same for the bytes of a file (what a fuzzer feeds).
    static std::optional<TPoFile> parse(const QByteArray& bytes);

    // The translation of the entry whose identifier is id (":" read as ".", letter case ignored);
    // a null string when there is no such entry or it is fuzzy or untranslated.
    QString byIdentifier(const QString& id) const;
    // The translation of the first usable entry with this English text; null when none.
    QString byMsgid(const QString& msgid) const;

    // The lines (1-based, in order; 0: no line known) where the parser met an entry it could not
    // read and left it out.
    const QList<int>& skippedLines() const { return m_skippedLines; }

    // Every entry but the header, in file order, fuzzy and untranslated ones included.
    const QList<Entry>& entries() const { return m_entries; }

    // The identifier form used for lookups: ":" becomes ".", folded to lower case.
    static QString normalizedIdentifier(const QString& id);

    // A translation file is well under a megabyte; a larger one counts as unreadable.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

private:
    QList<Entry> m_entries;
    QList<int> m_skippedLines;
    QHash<QString, qsizetype> m_byId;    // normalized identifier -> first usable entry
    QHash<QString, qsizetype> m_byMsgid; // msgid -> first usable entry
};
