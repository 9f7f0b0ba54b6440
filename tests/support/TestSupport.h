#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small helpers the test executables share; no widgets.

// The commands the program sent, without the clock readings its one-second timer adds.
QStringList withoutClock(QStringList commands);

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Replaces the file's content with bytes; a failure fails the running test.
void writeFile(const QString& path, const QByteArray& bytes);
