#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The settings kept between runs: values of one section of a plain INI file (UTF-8,
// "key=value", ";" and "#" comments), keys and sections matched without regard to ASCII case.
//
// The file belongs to the user as much as to us, so a save changes only the lines of the keys
// we write: a key already present gets its new value in place, a new key goes to the end of its
// section, a new section to the end of the file. Every other byte (comments, blank lines,
// spacing, line ends, unknown keys and sections, their order) stays as it was. The file is
// replaced atomically: a crash or a full disk while saving leaves the old file whole.
class TIniPropStorage
{
public:
    TIniPropStorage();
    ~TIniPropStorage();
    TIniPropStorage(const TIniPropStorage&) = delete;
    TIniPropStorage& operator=(const TIniPropStorage&) = delete;

    // Relative names are resolved against the current directory when the file is used.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString& name) { m_sectionName = name; }

    // Reads the file. A missing, unreadable or damaged file is no error: the store is then
    // empty (or holds what could be made of the file). Returns false when the file exists but
    // cannot be read; save() then refuses to replace it, so a file we could not read is never
    // overwritten with our values alone. A file above MaxFileSize counts as unreadable; one that
    // is not a regular file (FIFO, socket, device, folder; a symbolic link by its target) counts
    // as missing and is never written. Nothing here can block.
    bool load();
    // The store as load() makes it of a file holding text (the reader without a file).
    void loadText(const QByteArray& text);
    // Writes the store to the file (created when missing). Returns false, leaving the old file
    // untouched, when it cannot be written or is not a regular file, with the reason in error.
    // The writes since load() are made in one pass over the file, so a save takes time in
    // proportion to the file's size, not to the size times the number of keys.
    bool save(QString* error = nullptr);

    bool hasValue(const QString& key) const;
    // Texts lose leading and trailing blanks and control characters on reading and on writing.
    QString readString(const QString& key, const QString& defaultValue = QString()) const;
    // A value that is not a decimal integer reads as 0; a missing one gives defaultValue.
    int readInteger(const QString& key, int defaultValue = 0) const;
    // Stored as "1" and "0"; any other number than 0 reads as true, a non-number as false.
    bool readBoolean(const QString& key, bool defaultValue = false) const;
    void writeString(const QString& key, const QString& value);
    void writeInteger(const QString& key, int value);
    void writeBoolean(const QString& key, bool value);

    // A line list lives in a section of its own, "<section>.<suffix>": "Count" and "Item0"...
    // readStrings gives the stored lines when Count is above 0 (a missing item is an empty
    // line), otherwise an empty list. writeStrings clears the section first; an empty list
    // leaves it empty. The lines are stored as they are, except that a line break inside a
    // line (which a one-line INI value cannot hold) becomes a blank.
    QStringList readStrings(const QString& sectionSuffix) const;
    void writeStrings(const QString& sectionSuffix, const QStringList& lines);

    // A damaged Count must not make us build millions of lines.
    static constexpr int MaxStrings = 10000;
    // A settings file is a few kilobytes; a larger one is not read (nor replaced).
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    struct Edit; // a write waiting for the next save or read

private:
    struct Parsed;
    void reparse() const;
    void flush() const;
    void parseIfStale() const;
    void addEdit(Edit edit);
    QByteArray listSection(const QString& sectionSuffix) const;
    const char* rawValue(const QByteArray& section, const QByteArray& key) const;

    QString m_fileName = QStringLiteral("./Quorvel.ini");
    QString m_sectionName = QStringLiteral("MainForm");
    mutable QByteArray m_text;   // the file as read, with the edits made so far
    mutable QList<Edit> m_edits; // writes not yet made to m_text
    bool m_canReplace = true;    // false after a failed read of an existing file
    mutable bool m_parseStale = true;
    std::unique_ptr<Parsed> m_parsed;
};
