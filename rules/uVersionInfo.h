#pragma once

#include <QByteArray>
#include <QString>

// The program's version resource: a standard version-information block (the fixed file-info
// part, whose two file-version words lie at bytes 48 to 55), built into the executable from the
// project version.
namespace VersionInfo {

// The block as built into this executable.
QByteArray resource();
// count (1 to 4) numbers of the file version of block joined by "."; empty when the block is
// missing, too short or not a version block.
QString textOf(const QByteArray& block, int count);
// The same for this executable's own block.
QString VersionText(int count);

} // namespace VersionInfo
