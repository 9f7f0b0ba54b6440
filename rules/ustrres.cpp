/*
 * Holds the program's texts in two layers: a constant table of keys with their English, and a hash
 * of translated texts laid over it while the program runs. The named functions, byKey and
 * byEnglish all end in textOf, which asks the hash first and the table second. setText fills the
 * hash and resetToEnglish empties it, so a change of language shows at the next call, while
 * strings already handed out keep their old wording. Texts are returned with their %1 markers
 * unfilled; filling them is the caller's part.
 */
#include "rules/ustrres.h"

#include <QHash>

namespace ustrres {
namespace {

// Keys are written in lower case and have to be unique, because a lookup stops at the first match.
// Every English text goes through QString::fromUtf8, which is how the degree signs come out right.
// A marker's number says which argument goes there, not where it stands in the sentence, so a
// translation may move the markers about but has to keep their numbers. The drivereason and chk
// entries have no function of their own below; they are reached through byKey or byEnglish.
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
    {"translationskipped", "The translation file \"%1\" has entries that could not be read (line %2): they "
                           "were skipped, the rest is used."},
    {"errorsavesettings", "The settings could not be saved to \"%1\": %2"},
    {"settingsunreadable", "it could not be read, so it is left as it was"},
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
    {"scanlaseroff", "laser off"},
    {"scanlaseroffhealth", "Laser off; the last scan: %1"},
    {"errorlinklost", "The robot's link is gone: check the cable or the bridge, then press Connect."},
    {"errornoreply", "No reply within %1 ms."},
    {"errorreplycut", "The reply stopped short after %2 ms, without its end (bytes received: %1)."},
    {"errornoanswer", "No answer from the robot on %1: is it switched on, and is this its port?"},
    {"errornosuchdevice",
     "There is no device of this name: is the robot plugged in? A bridge is typed as TCP:host:port or "
     "ws://host:port."},
    {"motorrefused", "The robot would not run \"%1\": %2"},
    {"statusconnected", "%1 connected"},
    {"statusnotconnected", "not connected"},
    {"statuslinklost", "link lost at %1: values shown are from before"},
    {"statuslinknoanswer", "link lost at %1: no answer from the robot"},
    {"statustestmodeon", "test mode on"},
    {"statustestmodeoff", "test mode off"},
    {"statustestmodenotknown", "test mode not known"},
    {"statuslds", "LDS: %1"},
    {"statusldsrotating", "rotating"},
    {"statusldsoff", "off"},
    {"statusldsnotknown", "not known"},
    {"statusscansempty", "the robot is not in test mode: scans stay empty"},
    {"statuslastreply", "last reply %1 s ago"},
    {"aboutdocuments", "Documentation: %1"},
    {"aboutuserguide", "User guide"},
    {"abouttranslationguide", "Translation guide"},
    {"scheduleday", "Day"},
    {"scheduletime", "Time"},
    {"schedulesun", "Sun"},
    {"schedulemon", "Mon"},
    {"scheduletue", "Tue"},
    {"schedulewed", "Wed"},
    {"schedulethu", "Thu"},
    {"schedulefri", "Fri"},
    {"schedulesat", "Sat"},
    {"schedulecleaningat", "%1: cleaning at %2"},
    {"schedulenocleaning", "%1: no cleaning"},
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
    {"reportnotasked", "not asked: the link was lost before this step"},
    {"reportlostduring", "the link was lost at this step"},
    {"reportincomplete", "The report is incomplete: the link was lost at %1."},
    {"reportleftonpage", "Test mode and the laser may still be on: connect again and switch them off."},
    {"reportincompleteask", "The report is incomplete: the link was lost at %1. Save what was collected?"},
    {"reportchooseanother", "What was collected is kept: choose another place to save it."},
    // The robot check: verdicts, parts, values, ranges, hints, the robot's words, the window.
    {"chkpass", "PASS"},
    {"chkwarn", "WARN"},
    {"chkfail", "FAIL"},
    {"chkskipped", "SKIPPED"},
    {"chknoreply", "no reply"},
    {"chkhintnoreply", "The robot did not answer: check the link and run the check again."},
    {"chknoanswer", "nobody answered within 15 s"},
    {"chkskippedbyuser", "skipped"},
    {"chkwaiting", "waiting"},
    {"chknotrun", "not run: the check was cancelled"},
    {"chklinklost", "not run: the link was lost before this step"},
    {"chklostduring", "the link was lost at this step"},
    {"chkpartidentity", "identity"},
    {"chkparterrors", "errors and alerts"},
    {"chkpartbattery", "battery"},
    {"chkpartwear", "battery wear"},
    {"chkparttilt", "tilt"},
    {"chkpartclock", "clock"},
    {"chkpartlaser", "laser"},
    {"chkpartbrush", "brush"},
    {"chkpartvacuum", "vacuum"},
    {"chkpartsidebrush", "side brush"},
    {"chkpartleftbumper", "left bumper"},
    {"chkpartrightbumper", "right bumper"},
    {"chkpartlift", "lift"},
    {"chkpartdustbin", "dust bin"},
    {"chkpartstart", "Start button"},
    {"chkpartleftwheel", "left wheel"},
    {"chkpartrightwheel", "right wheel"},
    {"chkidillegal", "%1 reported as illegal"},
    {"chkidmissing", "blank or zero: %1"},
    {"chkidvalue", "model %1, serial %2, software %3, laser %4"},
    {"chkidrange", "every part type known, every serial and version present"},
    {"chkhintidentity", "A board the robot no longer sees, or settings it has lost: check that board's "
                        "cable; a main board that lost "
                        "its settings needs its serial and calibration restored."},
    {"chkerrrange", "nothing pending"},
    {"chkerrnone", "nothing pending"},
    {"chkhintunknownword", "Not in this program's list: look the word up in the robot's manual."},
    {"chkw_binmissing", "The dust bin is missing: put it back and check that it sits fully in."},
    {"chkw_binfull", "The dust bin is full: empty it and clean the filter."},
    {"chkw_binemptied", "The dust bin was taken out while cleaning: put it back in."},
    {"chkw_batteryovertemp", "The battery is too hot: let it cool; check the cells and the charger."},
    {"chkw_batterycritical",
     "The battery is nearly empty: charge it; a pack that will not hold a charge needs replacing."},
    {"chkw_batteryswitch", "Check the battery switch and the battery's connector."},
    {"chkw_bumperstuck", "A bumper is stuck: check that it moves freely and springs back."},
    {"chkw_pickedup", "The robot was picked up: put it back on the floor; check the wheel drop switches."},
    {"chkw_lwheelstuck", "The left wheel is stuck: clear hair and debris from the wheel and its gears."},
    {"chkw_rwheelstuck", "The right wheel is stuck: clear hair and debris from the wheel and its gears."},
    {"chkw_ldsjammed", "The laser turret is jammed: check that it turns freely by hand."},
    {"chkw_ldsdisconnected", "The laser is not connected: check its cable to the main board."},
    {"chkw_ldspackets", "The laser's data is lost on its way: check its cable and connectors."},
    {"chkw_ldspower",
     "The laser's power is out of range: clean its window; the laser module may need replacing."},
    {"chkw_brushstuck",
     "The main brush is stuck: take it out and clear hair and threads from it and its ends."},
    {"chkw_brushoverload",
     "The main brush is overloaded: clean the brush and its bearings; check the brush motor."},
    {"chkw_vacuumstuck", "The vacuum motor is stuck: check the impeller for debris."},
    {"chkw_vacuumslip", "The vacuum motor is slipping: check the impeller and its seat."},
    {"chkw_hardware", "A hardware failure: restart the robot; if it comes back, test each part."},
    {"chkw_deckdebris", "Debris under the robot: clean the brush area and the drop sensors."},
    {"chkw_rdropstuck", "The right drop sensor reads stuck: clean it and check its cable."},
    {"chkw_ldropstuck", "The left drop sensor reads stuck: clean it and check its cable."},
    {"chkw_unabletosee", "The robot cannot see: clean the laser's window and the sensors."},
    {"chkw_falling", "A drop sensor saw a step: clean the drop sensors; keep the robot away from stairs."},
    {"chkw_timenotset", "The robot's clock is not set: set the time."},
    {"chkw_alertbinfull", "The dust bin is full: empty it."},
    {"chkw_brushchange", "The main brush is due for a change."},
    {"chkw_filterchange", "The filter is due for a change."},
    {"chkw_recovering", "The robot is finding its place again."},
    {"chkw_busycharging", "The robot is busy charging."},
    {"chkw_returntobase", "The robot is going back to its base."},
    {"chkchemnimh", "NiMH, 12 cells"},
    {"chkchemliion", "lithium-ion, 4 cells"},
    {"chkbatrange", "%1: %2 to %3 V, at most %4 \u00b0C"},
    {"chkbatvalue", "charge %1 %, %2 V, %3 \u00b0C, %4"},
    {"chkbatcharging", "charging"},
    {"chkbatonpower", "on external power, not charging"},
    {"chkbatnotcharging", "not on external power"},
    {"chkhintbatfailure", "The robot reports a battery failure: check the pack's connector and its cells."},
    {"chkhintbathot",
     "The battery is too hot: let it cool; a pack that heats up again has a failing cell or charger."},
    {"chkhintbatwarm", "The battery is outside its charging temperature: let it come to room temperature."},
    {"chkhintbatweak", "Below the pack's end-of-discharge voltage: charge it; a pack that stays this low has "
                       "a dead cell and needs "
                       "replacing."},
    {"chkhintbatlow", "The battery is nearly empty: charge it and check again."},
    {"chkhintbathigh", "Above the pack's full-charge voltage: check the charger."},
    {"chkhintbatthermistor",
     "No battery thermistor seen: the charger cannot watch the temperature; check the pack's connector."},
    {"chkwearrange", "up to %1 charge cycles"},
    {"chkwearvalue", "cleaning %1 h, %2 charge cycles, validation code %3"},
    {"chkhintworn", "Past the cells' rated cycle life: a short run time is the battery's age."},
    {"chktiltrange", "%1 to %2 g, level within %3\u00b0"},
    {"chktiltvalue", "%1 g, pitch %2\u00b0, roll %3\u00b0"},
    {"chkhintaccel", "The accelerometer does not read gravity: check its board."},
    {"chkhintlevel",
     "The robot does not stand level: put it on a level floor; check that no wheel hangs out."},
    {"chkclockrange", "within %1 s of the computer's clock"},
    {"chkclockvalue", "%1 (%2 s off)"},
    {"chkhintclock", "Set the robot's clock from the computer with the button below."},
    {"chklaserrange", "%1 to %2 turns/s, at least %3 % valid readings"},
    {"chklaservalue", "%1 turns/s, %2 % valid, %3"},
    {"chklasernocodes", "no error codes"},
    {"chkhintlasernotturning",
     "the laser does not turn: check that the turret turns freely by hand, then its belt and its motor."},
    {"chkhintlaserspeed", "The laser turns at the wrong speed: check its belt and the turret's bearing."},
    {"chkhintlaserblind",
     "The laser turns but measures nothing: clean its window; the laser or its cable may be failing."},
    {"chkhintlaserfew",
     "Few valid readings: clean the laser's window (open space beyond 6 m reads as errors too)."},
    {"chkbrushrange", "at least %1 rpm, %2 to %3 mA"},
    {"chkmotorvalue", "%1 rpm, %2 mA"},
    {"chkhintbrushstalled",
     "The brush is stalled: take it out and clear hair and threads; check the brush motor."},
    {"chkhintbrushfree",
     "The brush motor turns without load: check that the brush is in and its drive is whole."},
    {"chkhintbrushhigh", "The brush works too hard: clean the brush and its bearings."},
    {"chkvacuumrange", "at least %1 rpm, %2 to %3 mA"},
    {"chkhintvacuumstalled", "The vacuum does not start: check its motor and cable; clear the impeller."},
    {"chkhintvacuumfree", "The vacuum turns without load: check its impeller."},
    {"chkhintvacuumhigh", "The vacuum works too hard: check the filter and the air path for a blockage."},
    {"chksidebrushrange", "%1 to %2 mA"},
    {"chksidebrushvalue", "%1 mA"},
    {"chkhintsidebrushoff", "The side brush draws no current: check its motor and cable."},
    {"chkhintsidebrushhigh", "The side brush is held: clear hair from its shaft."},
    {"chknosidebrush", "the robot has no side brush"},
    {"chkpromptleftbumper", "press the left bumper"},
    {"chkpromptrightbumper", "press the right bumper"},
    {"chkpromptlift", "lift the robot"},
    {"chkpromptdustbin", "take out the dust bin"},
    {"chkpromptstart", "press the Start button"},
    {"chkpromptswitchnote", "Then let it go (or put it back): the check sees the change by itself."},
    {"chkswitchrange", "changes and changes back within %1 s"},
    {"chkswitchchanged", "changed and changed back"},
    {"chkswitchstuck", "changed but did not change back"},
    {"chkhintswitchstuck", "The switch stays on: check that it moves freely and springs back."},
    {"chkswitchalwayson", "on all the time"},
    {"chkswitchnever", "never changed"},
    {"chkhintswitch", "The switch did not change: check the switch, its lever and its cable."},
    {"chkwheelrange", "turns, shows a load, moves at least %1 mm; load under %2 %"},
    {"chkwheelvalue", "%1 rpm, load %2 %, moved %3 mm"},
    {"chkhintwheelload",
     "The wheel's load is high: something holds it; clear hair and debris from the wheel and gears."},
    {"chkhintwheelstill", "The wheel does not turn: check its motor and cable."},
    {"chkhintwheelcounter",
     "The wheel turns but its position counter does not move: check its encoder and cable."},
    {"chkhintwheelreadings", "The wheel moved but reports no speed or load: check the wheel pod's cable."},
    {"chksumpassed", "%1 passed"},
    {"chksumwarning", "%1 warning"},
    {"chksumwarnings", "%1 warnings"},
    {"chksumfailed", "%1 failed"},
    {"chksumskipped", "%1 skipped"},
    {"chkcolpart", "Part"},
    {"chkcolverdict", "Verdict"},
    {"chkcolvalue", "Measured"},
    {"chkcolrange", "Range"},
    {"chkcolhint", "What to look at"},
    {"chktitle", "Check robot"},
    {"chkintro", "Checks each part of the robot in turn and gives each a verdict. Press Start."},
    {"chkbtnrun", "Run"},
    {"chkbtndone", "Done"},
    {"chkbtnskip", "Skip"},
    {"chkbtnstart", "Start"},
    {"chkbtncancel", "Cancel"},
    {"chkbtncopy", "Copy"},
    {"chkbtnclose", "Close"},
    {"chkrunning", "Checking the robot..."},
    {"chkchecking", "Checking: %1"},
    {"chkstatus", "Robot check: %1"},
    {"chkcancelled", "Cancelled: %1"},
    {"chklostat", "The link was lost at %1: %2"},
    {"chkleftrunning", "Test mode, the laser or a motor may still be on: connect again and switch them off."},
    {"chkasklaser", "The laser will be switched on and turn for a few seconds."},
    {"chkaskbrush", "The main brush will run for about two seconds: keep fingers, hair and cables away."},
    {"chkaskvacuum", "The vacuum will run for about two seconds."},
    {"chkasksidebrush", "The side brush will run for about two seconds: keep fingers, hair and cables away."},
    {"chkaskwheelsup", "Lay the robot wheels up: each wheel will turn for about two seconds."},
    {"chkaskwheelsback", "put the robot back on its wheels"},
    {"chkreporttitle", "Robot check"},
    {"chkreporttaken", "Checked on %1: %2"},
    {"recordingstatus", "recording: %1 exchanges, %2"},
    {"replaystatus", "replay of %1, recorded %2"},
    {"errorstartrecording", "Cannot record to \"%1\": %2"},
    {"recordingfiletype", "Session recording"},
    {"recordingwritefailed",
     "The recording stopped: writing \"%1\" failed (%2). It holds everything up to the last reply."},
    {"recordingfull", "The recording stopped at %2 MB: \"%1\" holds everything up to then."},
    {"errornotrecording", "\"%1\" is not a session recording: %2"},
    {"errornosimulator", "The replay needs the robot simulator (quorvel-robot-sim), found neither beside the "
                         "program nor on the PATH."},
    {"errorstartreplay", "The simulator could not replay \"%1\": %2"},
};

// The translated texts, stored under the table's own spelling of the key. An empty hash means
// plain English. There is no lock, so setText and resetToEnglish must not run while another thread
// reads a text.
QHash<QString, QString>& inForce()
{
    // Local to the function, so it is built on first use and is ready even when a text is asked
    // for during the start-up of another static object.
    static QHash<QString, QString> texts;
    return texts;
}

// Looks a key up with its exact spelling. With no translation loaded, "statuslds" misses the hash,
// is found by the walk through the table and gives "LDS: %1". Nothing from the table is cached, so
// each English text costs a walk up to its entry; that is fine for labels and messages, less so
// inside a tight loop.
QString textOf(const char* key)
{
    const auto& texts = inForce();
    const auto it = texts.constFind(QLatin1String(key));
    // Being present in the hash is what counts, not having content: a translation set to an empty
    // string is returned empty, and the English is not used in its place.
    if (it != texts.constEnd())
        return *it;
    // Reached for a key that has no translation, so a partly translated language shows English for
    // the rest.
    for (const Entry& e : kEntries) {
        if (qstrcmp(e.key, key) == 0)
            return QString::fromUtf8(e.english);
    }
    // An unknown key gives a null string with no message, so a misspelt key shows up as a blank
    // label.
    return QString();
}

} // namespace

// The way in for keys that are put together or stored as data, such as the chkw_ hints and the
// drivereason texts. The key must match in letter case here, although setText is more lenient.
QString byKey(const char* key)
{
    return textOf(key);
}

// This and the named functions below pass their own name as the key. The compiler checks the
// function's name but not the string, so renaming an entry means changing the table, the function
// and the string together, and the key in translations too.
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
// No marker here: the text ends in a colon and a blank, so the detail is appended to it. A
// translation has to keep the blank at the end.
QString errorcantopenportcom()
{
    return textOf("errorcantopenportcom");
}
// $USER is part of the command shown to the user, left for the shell to expand. Neither it nor the
// command is to be translated.
QString errorportaccessdenied()
{
    return textOf("errorportaccessdenied");
}
// The wording promises that the earlier days were saved, so it is true only after a save that goes
// day by day and stops at the gap.
QString errorschedulenotsevendays()
{
    return textOf("errorschedulenotsevendays");
}
// A prefix that ends in a blank, for a title to follow directly.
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
// Six is written out in the words and not passed in. Changing how many lines a plot holds means
// changing this text and its translations as well.
QString plotfull()
{
    return textOf("plotfull");
}
QString errorwritesensors()
{
    return textOf("errorwritesensors");
}

// Like errorcodetext below, a prefix ending in a blank; the message is appended, since there is no
// marker for arg to fill.
QString errortext()
{
    return textOf("errortext");
}
QString errorcodetext()
{
    return textOf("errorcodetext");
}
// %1 is the file and %2 the reason, as in the other "Cannot write" texts that have two markers.
// Give both in one arg call: in a chain, a file name containing %2 would have that part replaced
// by the reason.
QString erroropenlogfile()
{
    return textOf("erroropenlogfile");
}
QString errorwritelogfile()
{
    return textOf("errorwritelogfile");
}
// Lower case and no full stop, because it is a reason and not a sentence. In errorwritelogfile it
// reads: Cannot write the log file "x": not a regular file.
QString errornotregularfile()
{
    return textOf("errornotregularfile");
}
// The four savetarget texts are reasons too, one for each kind of thing that can stand where a
// file is wanted. "It" is the path named just before, so they need a message in front that names
// it.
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
// %1 is the translation file and %2 the line. The message says the rest is used, which fits the
// lookup: keys that were never set fall back to English.
QString translationskipped()
{
    return textOf("translationskipped");
}
QString errorsavesettings()
{
    return textOf("errorsavesettings");
}
// A reason to go behind errorsavesettings, whose %1 names the file that "it" refers to. Alone it
// has no subject.
QString settingsunreadable()
{
    return textOf("settingsunreadable");
}
QString errorcommunication()
{
    return textOf("errorcommunication");
}
QString errorunknown()
{
    return textOf("errorunknown");
}
// The number of rows is passed in, so that it can follow Sensors::kMaxGridLines (1000).
// SensorLines::refusedNames tells when a new name has been turned away.
QString sensorgridfull()
{
    return textOf("sensorgridfull");
}
// %1 is the limit in MB and %2 the limit in lines. The text also states that the connection was
// closed, so it belongs after the closing and not before.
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
// Takes a reason as %2, which errorwritepicture does not have. Filling only the file name would
// leave a bare %2 in the message.
QString errorwritescan()
{
    return textOf("errorwritescan");
}

QString scanlaseroff()
{
    return textOf("scanlaseroff");
}

// %1 takes a whole summary of the last scan and not a single number, so that summary has to be
// finished, with its own markers filled, before it goes in.
QString scanlaseroffhealth()
{
    return textOf("scanlaseroffhealth");
}

// %1 is what was sent and %2 what came back. Fill both in one arg call, since neither string is
// under the program's full control and either could contain a percent sign and a digit.
QString motorrefused()
{
    return textOf("motorrefused");
}

QString errorlinklost()
{
    return textOf("errorlinklost");
}

// StatusText::testModeText shows this before it looks at on or off, so an unknown state does not
// pass for "off".
QString statustestmodenotknown()
{
    return textOf("statustestmodenotknown");
}

// Not a line of its own: StatusText::scannerText puts it into statuslds, which gives "LDS: not
// known".
QString statusldsnotknown()
{
    return textOf("statusldsnotknown");
}

QString errornoreply()
{
    return textOf("errornoreply");
}

// The markers stand in reverse order in the English: %1, the bytes received, comes last and %2,
// the milliseconds, first. Arguments go by number, so the byte count is passed first.
QString errorreplycut()
{
    return textOf("errorreplycut");
}

QString errornoanswer()
{
    return textOf("errornoanswer");
}

// The two bridge forms quoted in it are what the user has to type, so a translation keeps them
// letter for letter.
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
// StatusText::linkText chooses between this and statuslinknoanswer and then fills whichever it got
// with the same time. Both therefore need exactly one marker, in translations too.
QString statuslinklost()
{
    return textOf("statuslinklost");
}
QString statuslinknoanswer()
{
    return textOf("statuslinknoanswer");
}
QString statustestmodeon()
{
    return textOf("statustestmodeon");
}
QString statustestmodeoff()
{
    return textOf("statustestmodeoff");
}
// The frame for the scanner's state. The state words are texts of their own, so a translator sees
// the frame and the words apart, and they must still read well together: "LDS: rotating".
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
// Takes the place of the whole "LDS: %1" line and is not put into it, so it has to make sense
// without that prefix.
QString statusscansempty()
{
    return textOf("statusscansempty");
}
// %1 arrives as finished text such as 0.4, with one decimal, so the unit in the words has to stay
// seconds.
QString statuslastreply()
{
    return textOf("statuslastreply");
}

// Finds the key by its English text and returns the wording in force for it, so code that holds
// only the English can still show the translation. The match is byte for byte: another letter case
// or a reworded table entry finds nothing.
QString byEnglish(const char* english)
{
    for (const Entry& e : kEntries) {
        // Where two entries share one English text, the first in the table answers for both. "no
        // reply" belongs to reportnoreply and to chknoreply, so this returns the text of
        // reportnoreply; moving entries can change which translation is shown.
        if (qstrcmp(e.english, english) == 0)
            return textOf(e.key);
    }
    // The English itself is not handed back when it is unknown, so a caller who wants it as a
    // fallback has to test for an empty result.
    return QString();
}

// Gives the table itself, not a copy, for going through all keys and their English. It is static
// and constant, so the pointer holds for the whole run and is not to be freed. The translations
// are not in it; byKey gives those.
const Entry* entries(int& count)
{
    count = int(std::size(kEntries));
    return kEntries;
}

// Lays one translated text over the English. The text is taken as it comes: markers are not
// compared with the English, so a dropped %1 shows only when the message is used. Setting the same
// key again replaces the earlier text.
void setText(const QString& key, const QString& text)
{
    for (const Entry& e : kEntries) {
        // Letter case is ignored so that a key may be written freely by whoever supplies it.
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0) {
            // Stored under the table's spelling and not the one given, because textOf looks up
            // exactly: "StatusLDS" is kept as "statuslds" and is then found. An unknown key never
            // gets here and is dropped without a sign.
            inForce().insert(QLatin1String(e.key), text);
            return;
        }
    }
}

// Call it before loading another language. setText only adds or replaces, so without this the keys
// that the new language lacks would keep the previous language's wording instead of falling back
// to English.
void resetToEnglish()
{
    inForce().clear();
}

// The unit is part of the text in this and the next three, so the argument is the bare number and
// a translation can change the unit's spelling or its place.
QString motorrpm()
{
    return textOf("motorrpm");
}
QString motorma()
{
    return textOf("motorma");
}
// The second percent sign is plain text: arg treats a percent sign as a marker only when a number
// belongs to it. 35 gives "load 35 %".
QString motorload()
{
    return textOf("motorload");
}
QString motorspeed()
{
    return textOf("motorspeed");
}
// %1 names the repeats concerned. The wording is for the message; repeatpausedhint is the matching
// hint, and its %1 is what the user has to press.
QString repeatspaused()
{
    return textOf("repeatspaused");
}
QString repeatpausedhint()
{
    return textOf("repeatpausedhint");
}
// %1 takes one of the drivereason texts, as in "Stopped: left wheel lifted". Some of those have a
// marker of their own, such as "left drop sensor %1 mm", and must be filled first; otherwise an
// open marker ends up in the message.
QString drivestoppedbecause()
{
    return textOf("drivestoppedbecause");
}
// The same shape as drivestoppedbecause, for a travel that never began, so the same reasons fit
// behind it.
QString driverefused()
{
    return textOf("driverefused");
}
// A fragment without a capital, to stand beside other text. The limit it names is that of the
// present link, so it has to be filled again when the link's speed changes.
QString drivespeedcap()
{
    return textOf("drivespeedcap");
}
QString driveslowrenewal()
{
    return textOf("driveslowrenewal");
}
// The only one of the five travel texts without a marker, so it is shown as it is, without a speed
// of 0.
QString drivestopped()
{
    return textOf("drivestopped");
}
// The direction is in the words here and in the next three, so the speed goes in without a sign:
// "Backward, 100 mm/s" and not -100.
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
// One speed in two units, and nothing here converts them: the caller passes turns per second as %1
// and sixty times that as %2. For 5 turns/s that is 300 rpm.
QString scanspeed()
{
    return textOf("scanspeed");
}
// Has the same markers in the same order as scanspeed, so one can replace the other without
// touching the arguments. The limits 4.5 and 5.5 (270 and 330 rpm) are fixed in the words and have
// to be changed along with the test that chooses this text.
QString scanspeedout()
{
    return textOf("scanspeedout");
}
QString scanspeedunknown()
{
    return textOf("scanspeedunknown");
}
// In order: the valid readings, all readings, the weak ones. 310, 360 and 12 give "valid 310 of
// 360, weak 12".
QString scanreadings()
{
    return textOf("scanreadings");
}
// A text of its own for the empty case, so that scanerrors is not shown with nothing behind it.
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
// The angle, distance, intensity and error code of one reading, in that order.
QString scanreadout()
{
    return textOf("scanreadout");
}
// Starts with a comma because it is appended directly to scanreadout: "..., error 0, weak". A
// translation keeps the comma and the blank after it.
QString scanreadoutweak()
{
    return textOf("scanreadoutweak");
}
// Has only the angle. The three other values of scanreadout have no place here, and extra
// arguments would only bring a warning from Qt.
QString scannoreading()
{
    return textOf("scannoreading");
}
QString scanringlabel()
{
    return textOf("scanringlabel");
}
QString aboutdocuments()
{
    return textOf("aboutdocuments");
}
QString aboutuserguide()
{
    return textOf("aboutuserguide");
}
QString abouttranslationguide()
{
    return textOf("abouttranslationguide");
}
QString scheduleday()
{
    return textOf("scheduleday");
}
QString scheduletime()
{
    return textOf("scheduletime");
}
// The day names run from Sunday to Saturday, here and in the table. Each has its own key, so code
// that goes by a day's number has to do the mapping itself.
QString schedulesun()
{
    return textOf("schedulesun");
}
QString schedulemon()
{
    return textOf("schedulemon");
}
QString scheduletue()
{
    return textOf("scheduletue");
}
QString schedulewed()
{
    return textOf("schedulewed");
}
QString schedulethu()
{
    return textOf("schedulethu");
}
QString schedulefri()
{
    return textOf("schedulefri");
}
QString schedulesat()
{
    return textOf("schedulesat");
}
// %1 takes one of the short day names and %2 the time, as in "Mon: cleaning at 09:00".
// schedulenocleaning has the day alone.
QString schedulecleaningat()
{
    return textOf("schedulecleaningat");
}
QString schedulenocleaning()
{
    return textOf("schedulenocleaning");
}
// VersionFacts::shownLines uses this and the next three only for a fact that the reply held, so
// none of them needs a wording for an empty value.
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
// %1 is the list of component names, joined by a comma and a blank in shownLines. The names stay
// as the robot wrote them, in any language.
QString versionmissing()
{
    return textOf("versionmissing");
}
// Seconds go in, while SlowLink works in milliseconds: 2400 ms is passed as 2.4. The same holds
// for the two texts after it.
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
// %1 is the time, %2 the program's version and %3 the connection. All three are free text, so they
// are best given in one arg call.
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
// The limit of 12 V stands in the words, so it has to agree with the test behind the answer. %1
// takes reportyes or reportno, which are translated on their own.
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
// The sign matters: a robot at 10:00:30 against a computer at 10:00:00 gives 30, and a robot that
// is behind gives a negative number.
QString reportclockdifference()
{
    return textOf("reportclockdifference");
}
// Lower case, as a reason or a value behind other text and not as a line of its own.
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
// %1 is the length of the whole log and %2 the part shown. Swapped, the sentence would still read
// well but be wrong.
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
// %1 takes a reason such as reportunknowncommand or reportnoreply: "not available: no reply". That
// is why those two are in lower case and have no full stop.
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
// For the steps after the loss, which were never sent. reportlostduring is for the one step during
// which the link went; keeping the two apart tells the reader where the trouble began.
QString reportnotasked()
{
    return textOf("reportnotasked");
}
QString reportlostduring()
{
    return textOf("reportlostduring");
}
// %1 is the step at which the link went. reportincompleteask opens with the same sentence and adds
// a question, but is an entry of its own, so a change of wording has to be made in both.
QString reportincomplete()
{
    return textOf("reportincomplete");
}
// It says "may" because the robot can no longer be asked once the link is gone.
QString reportleftonpage()
{
    return textOf("reportleftonpage");
}
QString reportincompleteask()
{
    return textOf("reportincompleteask");
}
QString reportchooseanother()
{
    return textOf("reportchooseanother");
}

// StatusText::recordingText passes the size with its unit, such as 1.4 MB, as %2, so the text must
// not add a unit of its own.
QString recordingstatus()
{
    return textOf("recordingstatus");
}
QString replaystatus()
{
    return textOf("replaystatus");
}
QString errorstartrecording()
{
    return textOf("errorstartrecording");
}
QString recordingfiletype()
{
    return textOf("recordingfiletype");
}
// %1 is the file and %2 the reason, in brackets. The message promises that everything up to the
// last reply is kept, so it suits only a recording that is written reply by reply.
QString recordingwritefailed()
{
    return textOf("recordingwritefailed");
}
// The numbers run against the order of the English sentence: %2, the size in MB, comes first and
// %1, the file, second. Passing them in reading order would swap the two.
QString recordingfull()
{
    return textOf("recordingfull");
}
QString errornotrecording()
{
    return textOf("errornotrecording");
}
// quorvel-robot-sim is the name of a program to look for, so it stays as it is in every language.
// No marker: the places searched are told in words.
QString errornosimulator()
{
    return textOf("errornosimulator");
}
// %1 is the recording and %2 the simulator's reason. It is for a simulator that was found but
// could not do the replay; errornosimulator covers the one that was not found.
QString errorstartreplay()
{
    return textOf("errorstartreplay");
}

} // namespace ustrres
