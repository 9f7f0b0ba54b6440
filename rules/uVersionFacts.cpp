#include "rules/uVersionFacts.h"

#include "robot/uNeatoRobot.h"
#include "rules/ustrres.h"

namespace VersionFacts {
namespace {

bool onlyZeros(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true; // also true for an empty field
}

bool saysNothing(const Row& row)
{
    for (const QString& f : row.fields) {
        if (!onlyZeros(f))
            return false;
    }
    return true;
}

// Rows that name one of the robot's boards or its serial: "Serial Number", "LDS Serial",
// "MainBoard Version", "UIPanelRev", "BootLoader Software", ... The type rows say what is fitted,
// not whether it answers, and a zero there is a valid type.
bool namesBoard(const QString& component)
{
    if (component.endsWith(QLatin1String("Type"), Qt::CaseInsensitive))
        return false;
    static const char* const words[] = {"Serial", "Software", "Version", "Rev", "CPU", "Boot"};
    for (const char* w : words) {
        if (component.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString joinedNonEmpty(const QStringList& fields, QChar sep)
{
    QStringList kept;
    for (const QString& f : fields) {
        if (!f.isEmpty())
            kept << f;
    }
    return kept.join(sep);
}

} // namespace

const Row* Facts::row(QStringView component) const
{
    for (const Row& r : rows) {
        if (QStringView(r.component).compare(component, Qt::CaseInsensitive) == 0)
            return &r;
    }
    return nullptr;
}

QString Facts::field(QStringView component, int index) const
{
    const Row* r = row(component);
    return r && index >= 0 && index < r->fields.size() ? r->fields.at(index) : QString();
}

Facts readVersion(const QString& reply)
{
    Facts facts;
    for (const QString& line : TRobotNeato::splitReplyLines(reply)) {
        QStringList parts = line.split(QLatin1Char(','));
        if (parts.size() < 2)
            continue; // the echo line, blank lines, anything outside the table
        for (QString& p : parts)
            p = p.trimmed();
        Row r{parts.takeFirst(), parts};
        if (r.component.isEmpty() ||
            r.component.compare(QLatin1String("Component"), Qt::CaseInsensitive) == 0)
            continue;
        // A trailing comma ends most rows; it is no field.
        while (!r.fields.isEmpty() && r.fields.last().isEmpty())
            r.fields.removeLast();
        facts.rows << r;
    }

    // Older firmware names the model in "Product Model"; newer in the Minor field of "ModelID",
    // whose Major is a number (-1 on the XV28).
    facts.model = facts.field(u"Product Model", 0);
    if (facts.model.isEmpty())
        facts.model = facts.field(u"ModelID", 1);
    // The label's serial is Major, then Minor when the robot has one.
    facts.serialNumber = facts.field(u"Serial Number", 0);
    const QString serialMinor = facts.field(u"Serial Number", 1);
    if (!facts.serialNumber.isEmpty() && !onlyZeros(serialMinor))
        facts.serialNumber += QLatin1Char('-') + serialMinor;
    if (const Row* sw = facts.row(u"Software"))
        facts.software = joinedNonEmpty(sw->fields, QLatin1Char('.'));
    facts.laserFirmware = facts.field(u"LDS Software", 0);

    for (const Row& r : facts.rows) {
        if (namesBoard(r.component) && saysNothing(r))
            facts.missing << r.component;
        if (r.component.endsWith(QLatin1String("Type"), Qt::CaseInsensitive)) {
            for (const QString& f : r.fields) {
                if (f.contains(QLatin1String("ILLEGAL"), Qt::CaseInsensitive) ||
                    f.contains(QLatin1String("INVALID"), Qt::CaseInsensitive)) {
                    facts.illegalTypes << r.component;
                    break;
                }
            }
        }
    }
    return facts;
}

QStringList shownLines(const Facts& facts)
{
    QStringList out;
    if (!facts.model.isEmpty())
        out << ustrres::versionmodel().arg(facts.model);
    if (!facts.serialNumber.isEmpty())
        out << ustrres::versionserial().arg(facts.serialNumber);
    if (!facts.software.isEmpty())
        out << ustrres::versionsoftware().arg(facts.software);
    if (!facts.laserFirmware.isEmpty())
        out << ustrres::versionlaser().arg(facts.laserFirmware);
    if (!facts.missing.isEmpty())
        out << ustrres::versionmissing().arg(facts.missing.join(QLatin1String(", ")));
    return out;
}

} // namespace VersionFacts
