#pragma once

#include <QString>
#include <QStringList>

// Ordered lines "Name=Value". The name of a line is its text before the first "=";
// a line without "=" has an empty name and its whole text as value. Lookups by name
// ignore letter case and take the first match.
class NameValueList
{
public:
    NameValueList() = default;
    explicit NameValueList(QStringList lines) : m_lines(std::move(lines)) {}

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList& lines() const { return m_lines; }
    const QString& line(int i) const { return m_lines.at(i); }

    static QString nameOfLine(const QString& line);
    static QString valueOfLine(const QString& line);
    QString name(int i) const { return nameOfLine(m_lines.at(i)); }
    QString valueAt(int i) const { return valueOfLine(m_lines.at(i)); }

    // Index of the first line whose name equals name, ignoring case; -1 when none.
    int indexOfName(const QString& name) const;
    // Value of the first line named name; empty when there is none.
    QString value(const QString& name) const;
    // Rewrites the first line named name as "name=value", or appends that line.
    void setValue(const QString& name, const QString& value);

    void append(const QString& line) { m_lines.append(line); }
    void insert(int i, const QString& line) { m_lines.insert(i, line); }
    void removeAt(int i) { m_lines.removeAt(i); }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
