#pragma once

#include <QString>

// The messages the program composes. Each has a translation identifier "ustrres.<key>";
// the translator replaces the text in force, and resetToEnglish() brings back the design texts.
namespace ustrres {

QString runtimerinsecond();
QString errorcomportnotdetect();
QString errorinvalidcomportnumber();
QString errorcantopenportcom();
// The line under the open-failure message when this user may not open the device.
QString errorportaccessdenied();
// The parts of the open-failure message and the console's log file messages ("%1" the file
// name, "%2" the reason); the platform's own messages are looked up by their English text.
QString errortext();
QString errorcodetext();
QString erroropenlogfile();
QString errorwritelogfile();
QString errornotregularfile();
// Why a file is not written where the user chose (platform/core/SaveTarget, by their English text).
QString savetargetfolder();
QString savetargetdevice();
QString savetargetfifo();
QString savetargetsocket();
// A translation file with entries the reader left out ("%1" the file, "%2" their lines).
QString translationskipped();
// The settings file could not be written ("%1" its path, "%2" why); why, when it was not read.
QString errorsavesettings();
QString settingsunreadable();
QString errorcommunication();
QString errorunknown();
// The status bar's notice when the sensor grid refuses a new name ("%1" its most rows).
QString sensorgridfull();
// A reply past the link's bounds ("%1" megabytes, "%2" lines); raised by the link itself.
QString errorreplytoolong();
// The scanner's question before it switches test mode on, and its save failures ("%1" the file
// name, "%2" the reason).
QString asktestmode();
QString errorwritepicture();
QString errorwritescan();
// The first line of a link error when the open link went away (looked up by its English text),
// and the detail under it when the reply was cut ("%1" the milliseconds; "%1" bytes, "%2" ms).
QString errorlinklost();
QString errornoreply();
QString errorreplycut();
// Connect's message when nothing answers the greeting ("%1" the port box text).
QString errornoanswer();
// The open-failure message's line when no device has the port box's name.
QString errornosuchdevice();
// The status bar: the link ("%1" the port or "TCP:host:port", the time of the loss), test mode,
// the laser scanner ("%1" rotating or off), the warning, the age of the last reply ("%1" seconds).
// The laser switched off: the mark over the last scan's picture and strip, and the health line
// ("%1" the last scan's).
QString scanlaseroff();
QString scanlaseroffhealth();
// A motor box the robot refused ("%1" the box's caption, "%2" the robot's error line).
QString motorrefused();
QString statusconnected();
QString statusnotconnected();
QString statuslinklost();
QString statuslinknoanswer();
QString statustestmodeon();
QString statustestmodeoff();
QString statustestmodenotknown();
QString statuslds();
QString statusldsrotating();
QString statusldsoff();
QString statusldsnotknown();
QString statusscansempty();
QString statuslastreply();
// The About page's links to the documents ("%1" the links).
QString aboutdocuments();
QString aboutuserguide();
QString abouttranslationguide();
// The schedule's column titles and day names as the page shows them; a day in words ("%1" the
// day, "%2" its time).
QString scheduleday();
QString scheduletime();
QString schedulesun();
QString schedulemon();
QString scheduletue();
QString schedulewed();
QString schedulethu();
QString schedulefri();
QString schedulesat();
QString schedulecleaningat();
QString schedulenocleaning();
// The facts above the version reply ("%1" each as the robot wrote it; the missing rows' names).
QString versionmodel();
QString versionserial();
QString versionsoftware();
QString versionlaser();
QString versionmissing();
// The text in force for a resource string given by its English text; null when there is none.
QString byEnglish(const char* english);
// Saving the schedule met fewer than seven rows.
QString errorschedulenotsevendays();
// The sensor plot window: caption in front of the sensor's name, its two menu items.
QString plotcaption();
QString plotsaveascsv();
QString plotsavepicture();
// The Motors page: a reading or bar value with its unit ("%1" the number as the robot wrote it),
// and the drive state line while remote control is on ("%1" the speed in mm/s).
QString motorrpm();
QString motorma();
QString motorload();
QString motorspeed();
QString drivestopped();
QString driveforward();
QString drivebackward();
QString driveturningleft();
QString driveturningright();
// Why driving stopped or a key was refused ("%1" the reason: the keys "drivereason..." by
// byKey(), "%1" in them the reading), and what the drive line adds on a slow link ("%1" mm/s).
QString drivestoppedbecause();
// The Commands page: the notice after Connect naming the repeats restored from the last session
// and still paused ("%1" their keys, "F4, F5"), and a paused repeat box's hint ("%1" its key).
QString repeatspaused();
QString repeatpausedhint();
QString driverefused();
QString drivespeedcap();
QString driveslowrenewal();
// The value axis of the lines whose names tell no unit; the message when a plot is full.
QString plotvalueaxis();
QString plotfull();
// "Save sensors..." could not write its file ("%1" the file name, "%2" the reason).
QString errorwritesensors();
// The Scanner page as an instrument: the laser's health line ("%1" turns per second, "%2" rpm;
// valid "%1" of "%2", weak "%3"; "%1" the codes with their counts; "%1" scans per second), the
// readout under the mouse (angle, millimetres, intensity, error code), and the rings' labels ("%1" metres).
QString scanspeed();
QString scanspeedout();
QString scanspeedunknown();
QString scanreadings();
QString scannoerrors();
QString scanerrors();
QString scanrate();
QString scanreadout();
QString scanreadoutweak();
QString scannoreading();
QString scanringlabel();
// The status bar's notice while a page's reads come slower than asked ("%1" seconds from one to
// the next, one decimal).
QString slowlinkscans();
QString slowlinksensors();
QString slowlinkmotors();
// The diagnostic report: its title, sections and texts ("%1" what each names), the progress
// dialog's lines and the write failure ("%1" the file name, "%2" the reason).
QString reporttitle();
QString reporttaken();
QString reportsectionrobot();
QString reportwarranty();
QString reportsectionbattery();
QString reportcharge();
QString reportvoltage();
QString reportlowvoltage();
QString reportyes();
QString reportno();
QString reportsectionclock();
QString reportrobotclock();
QString reportcomputerclock();
QString reportclockdifference();
QString reportnotime();
QString reportsectionerrors();
QString reportnoerror();
QString reportsectionsensors();
QString reportsectionscanner();
QString reportsectionmotors();
QString reportsectionschedule();
QString reportscheduleenabled();
QString reportsectionlog();
QString reportlogcapped();
QString reportsectionappendix();
QString reportcommand();
QString reportreplysize();
QString reportnotavailable();
QString reportunknowncommand();
QString reportnoreply();
QString reportcollecting();
QString reportwriting();
QString errorwritereport();
// A report whose link was lost: a section never asked, the step it was lost at, the first page's
// lines ("%1" the step) and the question whether to save what was collected.
QString reportnotasked();
QString reportlostduring();
QString reportincomplete();
QString reportleftonpage();
QString reportincompleteask();
// Under a write failure: the collected report waits for another place.
QString reportchooseanother();
// Recording a session and opening one: the status bar ("%1" exchanges, "%2" size; "%1" the file,
// "%2" when it was recorded), the failures ("%1" the file, "%2" the reason; "%2" the size limit).
QString recordingstatus();
QString replaystatus();
QString errorstartrecording();
// The recordings' kind in the save and open dialogs.
QString recordingfiletype();
QString recordingwritefailed();
QString recordingfull();
QString errornotrecording();
QString errornosimulator();
QString errorstartreplay();

struct Entry
{
    const char* key;     // "runtimerinsecond"
    const char* english; // design text, also the msgid when a translation file lacks the identifier
};
// Every resource string, in declaration order.
const Entry* entries(int& count);
// Sets the text in force for key (without the "ustrres." prefix); unknown keys are ignored.
void setText(const QString& key, const QString& text);
void resetToEnglish();
// The text in force for key, for the families of texts picked by a name ("drivereason...", the
// robot check's "chk..."). Null for an unknown key.
QString byKey(const char* key);

} // namespace ustrres
