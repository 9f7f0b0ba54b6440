#include "rules/ustrres.h"

#include <QHash>

namespace ustrres {
namespace {

const Entry kEntries[] = {
    {"runtimerinsecond", "in seconds"},
    {"errorcomportnotdetect", "COM port not detect"},
    {"errorinvalidcomportnumber", "invalid COM port number"},
    {"errorcantopenportcom", "Can't open port: "},
    {"errorportaccessdenied",
     "Access denied: join the dialout group (sudo usermod -aG dialout $USER) and log in again."},
    {"errortext", "Error: "},
    {"errorcodetext", "Error Code: "},
    {"erroropenlogfile", "Cannot open the log file \"%1\": %2"},
    {"errorwritelogfile", "Cannot write the log file \"%1\": %2"},
    {"errornotregularfile", "not a regular file"},
    {"savetargetfolder", "it is a folder, not a file"},
    {"savetargetdevice", "it is a device, not a regular file"},
    {"savetargetfifo", "it is a FIFO (named pipe), not a regular file"},
    {"savetargetsocket", "it is a socket, not a regular file"},
    {"errorcommunication", "Communication error %1: %2"},
    {"errorunknown", "Unknown error"},
    {"sensorgridfull", "The sensor list is full (%1 rows): new names are no longer added."},
    {"errorreplytoolong",
     "The robot's reply was too long (more than %1 MB or %2 lines); the connection was closed."},
    {"asktestmode", "Enable TestMode?"},
    {"errorwritepicture", "Cannot write the picture \"%1\""},
    {"errorwritescan", "Cannot write the scan \"%1\": %2"},
    {"errorschedulenotsevendays",
     "The schedule has fewer than seven days; the days before the missing one were saved."},
    {"plotcaption", "Quorvel - "},
    {"plotsaveascsv", "Save as CSV..."},
    {"plotsavepicture", "Save picture..."},
    {"motorrpm", "%1 rpm"},
    {"motorma", "%1 mA"},
    {"motorload", "load %1 %"},
    {"motorspeed", "%1 mm/s"},
    {"drivestopped", "Stopped"},
    {"driveforward", "Forward, %1 mm/s"},
    {"drivebackward", "Backward, %1 mm/s"},
    {"driveturningleft", "Turning left, %1 mm/s"},
    {"driveturningright", "Turning right, %1 mm/s"},
    {"drivestoppedbecause", "Stopped: %1"},
    {"driverefused", "Refused: %1"},
    {"drivereasonlsidebit", "left side bumper pressed"},
    {"drivereasonlfrontbit", "left front bumper pressed"},
    {"drivereasonrsidebit", "right side bumper pressed"},
    {"drivereasonrfrontbit", "right front bumper pressed"},
    {"drivereasonlldsbit", "left laser bumper pressed"},
    {"drivereasonrldsbit", "right laser bumper pressed"},
    {"drivereasonleftlifted", "left wheel lifted"},
    {"drivereasonrightlifted", "right wheel lifted"},
    {"drivereasonleftdrop", "left drop sensor %1 mm"},
    {"drivereasonrightdrop", "right drop sensor %1 mm"},
    {"drivereasonleftdropunread", "left drop sensor not readable"},
    {"drivereasonrightdropunread", "right drop sensor not readable"},
    {"drivereasonleftload", "left wheel load %1 %"},
    {"drivereasonrightload", "right wheel load %1 %"},
    {"drivespeedcap", "at most %1 mm/s on this link"},
    {"repeatspaused", "Repeats from the last session are paused: %1"},
    {"repeatpausedhint", "Paused since the last session: press %1 or set the period again"},
    {"driveslowrenewal", "link too slow to keep the travel going: the robot stops and starts"},
    {"plotvalueaxis", "value"},
    {"plotfull", "A plot holds at most six lines; the other rows were not added."},
    {"errorwritesensors", "Cannot write the sensor list \"%1\": %2"},
    {"scanspeed", "Rotation %1 turns/s (%2 rpm)"},
    {"scanspeedout", "Rotation %1 turns/s (%2 rpm): out of range 4.5 to 5.5"},
    {"scanspeedunknown", "Rotation speed unknown"},
    {"scanreadings", "valid %1 of %2, weak %3"},
    {"scannoerrors", "no errors"},
    {"scanerrors", "errors %1"},
    {"scanrate", "%1 scans/s"},
    {"scanreadout", "%1\u00b0: %2 mm, intensity %3, error %4"},
    {"scanreadoutweak", ", weak"},
    {"scannoreading", "%1\u00b0: no reading"},
    {"scanringlabel", "%1 m"},
    {"errorlinklost", "The robot's link is gone: check the cable or the bridge, then press Connect."},
    {"errornoreply", "No reply within %1 ms."},
    {"errorreplycut", "The reply stopped short after %2 ms, without its end (bytes received: %1)."},
    {"errornoanswer", "No answer from the robot on %1: is it switched on, and is this its port?"},
    {"errornosuchdevice",
     "There is no device of this name: is the robot plugged in? A bridge is typed as TCP:host:port or "
     "ws://host:port."},
    {"statusconnected", "%1 connected"},
    {"statusnotconnected", "not connected"},
    {"statuslinklost", "link lost at %1: values shown are from before"},
    {"statustestmodeon", "test mode on"},
    {"statustestmodeoff", "test mode off"},
    {"statustestmodenotknown", "test mode not known"},
    {"statuslds", "LDS: %1"},
    {"statusldsrotating", "rotating"},
    {"statusldsoff", "off"},
    {"statusldsnotknown", "not known"},
    {"statusscansempty", "the robot is not in test mode: scans stay empty"},
    {"statuslastreply", "last reply %1 s ago"},
    {"versionmodel", "Model: %1"},
    {"versionserial", "Serial number: %1"},
    {"versionsoftware", "Software: %1"},
    {"versionlaser", "Laser firmware: %1"},
    {"versionmissing", "Reported missing: %1"},
    {"slowlinkscans", "scans every %1 s: the link is busy"},
    {"slowlinksensors", "sensors every %1 s: the link is busy"},
    {"slowlinkmotors", "motor readings every %1 s: the link is busy"},
    {"reporttitle", "Robot report"},
    {"reporttaken", "Taken on %1 by Quorvel %2, connected through %3"},
    {"reportsectionrobot", "Robot"},
    {"reportwarranty", "Warranty codes"},
    {"reportsectionbattery", "Battery"},
    {"reportcharge", "Charge: %1 %"},
    {"reportvoltage", "Voltage: %1 V"},
    {"reportlowvoltage", "Low-voltage warning (below 12 V): %1"},
    {"reportyes", "yes"},
    {"reportno", "no"},
    {"reportsectionclock", "Clock"},
    {"reportrobotclock", "Robot's clock: %1"},
    {"reportcomputerclock", "Computer's clock: %1"},
    {"reportclockdifference", "Difference: %1 s (robot minus computer)"},
    {"reportnotime", "the reply holds no time"},
    {"reportsectionerrors", "Errors"},
    {"reportnoerror", "The robot reported no error."},
    {"reportsectionsensors", "Sensors"},
    {"reportsectionscanner", "Laser scanner"},
    {"reportsectionmotors", "Motors"},
    {"reportsectionschedule", "Schedule"},
    {"reportscheduleenabled", "Schedule enabled: %1"},
    {"reportsectionlog", "Life statistics log"},
    {"reportlogcapped", "The log has %1 lines; the first %2 are shown."},
    {"reportsectionappendix", "Appendix: the commands sent for this report"},
    {"reportcommand", "Command"},
    {"reportreplysize", "Reply (bytes)"},
    {"reportnotavailable", "not available: %1"},
    {"reportunknowncommand", "the robot does not know this command"},
    {"reportnoreply", "no reply"},
    {"reportcollecting", "Collecting the report: %1"},
    {"reportwriting", "Writing the report..."},
    {"errorwritereport", "Cannot write the report \"%1\": %2"},
    {"reportchooseanother", "What was collected is kept: choose another place to save it."},
};

QHash<QString, QString>& inForce()
{
    static QHash<QString, QString> texts;
    return texts;
}

QString textOf(const char* key)
{
    const auto& texts = inForce();
    const auto it = texts.constFind(QLatin1String(key));
    if (it != texts.constEnd())
        return *it;
    for (const Entry& e : kEntries) {
        if (qstrcmp(e.key, key) == 0)
            return QString::fromUtf8(e.english);
    }
    return QString();
}

} // namespace

QString runtimerinsecond()
{
    return textOf("runtimerinsecond");
}
QString errorcomportnotdetect()
{
    return textOf("errorcomportnotdetect");
}
QString errorinvalidcomportnumber()
{
    return textOf("errorinvalidcomportnumber");
}
QString errorcantopenportcom()
{
    return textOf("errorcantopenportcom");
}
QString errorportaccessdenied()
{
    return textOf("errorportaccessdenied");
}
QString errorschedulenotsevendays()
{
    return textOf("errorschedulenotsevendays");
}
QString plotcaption()
{
    return textOf("plotcaption");
}
QString plotsaveascsv()
{
    return textOf("plotsaveascsv");
}
QString plotsavepicture()
{
    return textOf("plotsavepicture");
}
QString plotvalueaxis()
{
    return textOf("plotvalueaxis");
}
QString plotfull()
{
    return textOf("plotfull");
}
QString errorwritesensors()
{
    return textOf("errorwritesensors");
}

QString errortext()
{
    return textOf("errortext");
}
QString errorcodetext()
{
    return textOf("errorcodetext");
}
QString erroropenlogfile()
{
    return textOf("erroropenlogfile");
}
QString errorwritelogfile()
{
    return textOf("errorwritelogfile");
}
QString errornotregularfile()
{
    return textOf("errornotregularfile");
}
QString savetargetfolder()
{
    return textOf("savetargetfolder");
}
QString savetargetdevice()
{
    return textOf("savetargetdevice");
}
QString savetargetfifo()
{
    return textOf("savetargetfifo");
}
QString savetargetsocket()
{
    return textOf("savetargetsocket");
}
QString errorcommunication()
{
    return textOf("errorcommunication");
}
QString errorunknown()
{
    return textOf("errorunknown");
}
QString sensorgridfull()
{
    return textOf("sensorgridfull");
}
QString errorreplytoolong()
{
    return textOf("errorreplytoolong");
}

QString asktestmode()
{
    return textOf("asktestmode");
}
QString errorwritepicture()
{
    return textOf("errorwritepicture");
}
QString errorwritescan()
{
    return textOf("errorwritescan");
}

QString errorlinklost()
{
    return textOf("errorlinklost");
}

QString statustestmodenotknown()
{
    return textOf("statustestmodenotknown");
}

QString statusldsnotknown()
{
    return textOf("statusldsnotknown");
}

QString errornoreply()
{
    return textOf("errornoreply");
}

QString errorreplycut()
{
    return textOf("errorreplycut");
}

QString errornoanswer()
{
    return textOf("errornoanswer");
}

QString errornosuchdevice()
{
    return textOf("errornosuchdevice");
}
QString statusconnected()
{
    return textOf("statusconnected");
}
QString statusnotconnected()
{
    return textOf("statusnotconnected");
}
QString statuslinklost()
{
    return textOf("statuslinklost");
}
QString statustestmodeon()
{
    return textOf("statustestmodeon");
}
QString statustestmodeoff()
{
    return textOf("statustestmodeoff");
}
QString statuslds()
{
    return textOf("statuslds");
}
QString statusldsrotating()
{
    return textOf("statusldsrotating");
}
QString statusldsoff()
{
    return textOf("statusldsoff");
}
QString statusscansempty()
{
    return textOf("statusscansempty");
}
QString statuslastreply()
{
    return textOf("statuslastreply");
}

QString byEnglish(const char* english)
{
    for (const Entry& e : kEntries) {
        if (qstrcmp(e.english, english) == 0)
            return textOf(e.key);
    }
    return QString();
}

const Entry* entries(int& count)
{
    count = int(std::size(kEntries));
    return kEntries;
}

void setText(const QString& key, const QString& text)
{
    for (const Entry& e : kEntries) {
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0) {
            inForce().insert(QLatin1String(e.key), text);
            return;
        }
    }
}

QString byKey(const char* key)
{
    return textOf(key);
}

void resetToEnglish()
{
    inForce().clear();
}

QString motorrpm()
{
    return textOf("motorrpm");
}
QString motorma()
{
    return textOf("motorma");
}
QString motorload()
{
    return textOf("motorload");
}
QString motorspeed()
{
    return textOf("motorspeed");
}
QString repeatspaused()
{
    return textOf("repeatspaused");
}
QString repeatpausedhint()
{
    return textOf("repeatpausedhint");
}
QString drivestoppedbecause()
{
    return textOf("drivestoppedbecause");
}
QString driverefused()
{
    return textOf("driverefused");
}
QString drivespeedcap()
{
    return textOf("drivespeedcap");
}
QString driveslowrenewal()
{
    return textOf("driveslowrenewal");
}
QString drivestopped()
{
    return textOf("drivestopped");
}
QString driveforward()
{
    return textOf("driveforward");
}
QString drivebackward()
{
    return textOf("drivebackward");
}
QString driveturningleft()
{
    return textOf("driveturningleft");
}
QString driveturningright()
{
    return textOf("driveturningright");
}
QString scanspeed()
{
    return textOf("scanspeed");
}
QString scanspeedout()
{
    return textOf("scanspeedout");
}
QString scanspeedunknown()
{
    return textOf("scanspeedunknown");
}
QString scanreadings()
{
    return textOf("scanreadings");
}
QString scannoerrors()
{
    return textOf("scannoerrors");
}
QString scanerrors()
{
    return textOf("scanerrors");
}
QString scanrate()
{
    return textOf("scanrate");
}
QString scanreadout()
{
    return textOf("scanreadout");
}
QString scanreadoutweak()
{
    return textOf("scanreadoutweak");
}
QString scannoreading()
{
    return textOf("scannoreading");
}
QString scanringlabel()
{
    return textOf("scanringlabel");
}
QString versionmodel()
{
    return textOf("versionmodel");
}
QString versionserial()
{
    return textOf("versionserial");
}
QString versionsoftware()
{
    return textOf("versionsoftware");
}
QString versionlaser()
{
    return textOf("versionlaser");
}
QString versionmissing()
{
    return textOf("versionmissing");
}
QString slowlinkscans()
{
    return textOf("slowlinkscans");
}
QString slowlinksensors()
{
    return textOf("slowlinksensors");
}
QString slowlinkmotors()
{
    return textOf("slowlinkmotors");
}

QString reporttitle()
{
    return textOf("reporttitle");
}
QString reporttaken()
{
    return textOf("reporttaken");
}
QString reportsectionrobot()
{
    return textOf("reportsectionrobot");
}
QString reportwarranty()
{
    return textOf("reportwarranty");
}
QString reportsectionbattery()
{
    return textOf("reportsectionbattery");
}
QString reportcharge()
{
    return textOf("reportcharge");
}
QString reportvoltage()
{
    return textOf("reportvoltage");
}
QString reportlowvoltage()
{
    return textOf("reportlowvoltage");
}
QString reportyes()
{
    return textOf("reportyes");
}
QString reportno()
{
    return textOf("reportno");
}
QString reportsectionclock()
{
    return textOf("reportsectionclock");
}
QString reportrobotclock()
{
    return textOf("reportrobotclock");
}
QString reportcomputerclock()
{
    return textOf("reportcomputerclock");
}
QString reportclockdifference()
{
    return textOf("reportclockdifference");
}
QString reportnotime()
{
    return textOf("reportnotime");
}
QString reportsectionerrors()
{
    return textOf("reportsectionerrors");
}
QString reportnoerror()
{
    return textOf("reportnoerror");
}
QString reportsectionsensors()
{
    return textOf("reportsectionsensors");
}
QString reportsectionscanner()
{
    return textOf("reportsectionscanner");
}
QString reportsectionmotors()
{
    return textOf("reportsectionmotors");
}
QString reportsectionschedule()
{
    return textOf("reportsectionschedule");
}
QString reportscheduleenabled()
{
    return textOf("reportscheduleenabled");
}
QString reportsectionlog()
{
    return textOf("reportsectionlog");
}
QString reportlogcapped()
{
    return textOf("reportlogcapped");
}
QString reportsectionappendix()
{
    return textOf("reportsectionappendix");
}
QString reportcommand()
{
    return textOf("reportcommand");
}
QString reportreplysize()
{
    return textOf("reportreplysize");
}
QString reportnotavailable()
{
    return textOf("reportnotavailable");
}
QString reportunknowncommand()
{
    return textOf("reportunknowncommand");
}
QString reportnoreply()
{
    return textOf("reportnoreply");
}
QString reportcollecting()
{
    return textOf("reportcollecting");
}
QString reportwriting()
{
    return textOf("reportwriting");
}
QString errorwritereport()
{
    return textOf("errorwritereport");
}
QString reportchooseanother()
{
    return textOf("reportchooseanother");
}

} // namespace ustrres
