#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What a repairer reads first in the robot's "GetVersion" reply. The reply is a table
// "Component,Major,Minor,Build" after the echo line; the facts come from a few of its rows, under
// the names the XV and Botvac firmware families give them. One reading for every place that
// shows or judges the robot's identity.
namespace VersionFacts {

struct Row
{
    QString component;  // "LDS Software", trimmed, as the robot wrote it
    QStringList fields; // Major, Minor, Build, ... each trimmed; as many as the line holds
};

struct Facts
{
    QList<Row> rows;       // every row of the table in reply order, its title row left out
    QString model;         // "XV28", "XV-11", "Botvac D85"
    QString serialNumber;  // the robot's own serial number
    QString software;      // "3.4.24079"
    QString laserFirmware; // "V2.6.15295"
    // Rows of a board's serial, software, version or revision that hold nothing but blanks or
    // zeros: a board the robot no longer sees, or settings it has lost. Component names, reply order.
    QStringList missing;
    // "...Type" rows whose value the robot itself calls illegal or invalid.
    QStringList illegalTypes;

    bool isEmpty() const { return rows.isEmpty(); }
    // The first row of that component, letter case ignored; null when the reply has none.
    const Row* row(QStringView component) const;
    // Field index (0 = Major) of that component's row; empty when absent.
    QString field(QStringView component, int index) const;
};

// Reads a whole "GetVersion" reply (echo line or not, CR LF or LF). Never fails: a reply without
// the table gives empty facts.
Facts readVersion(const QString& reply);

// The lines shown above the raw reply, in the language in force: one per fact the reply holds,
// then the missing rows, if any. Empty for empty facts.
QStringList shownLines(const Facts& facts);

} // namespace VersionFacts
