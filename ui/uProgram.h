#pragma once

#include <memory>

class TfrmMain;
class TfrmConnectionOptions;
class TModuleMain;
class TRobotNeato;
class TRobotConnect;
class TSessionRecorder;

// The program's long-lived objects, owned by one object that creates them in their start-up order
// and destroys them in reverse. The globals frmMain, frmConnectionOptions, ModuleMain, Robot and
// RobotConnect are the names through which the rest of the code reaches them; they are set while
// the object exists. main() and the feature tests both use it, so tests drive exactly what the
// program runs.
class TProgram
{
public:
    // Creates frmMain (create handler, restored settings), shows it, runs its last construction
    // steps, creates the hidden options dialog and then the controller (whose actInitProgram has
    // this object create the robot model and the link). From then on SIGTERM, SIGHUP and SIGINT close
    // the main window, from the event loop.
    TProgram();
    // Closes the main window if it is still open (running its close handler and saving settings)
    // and destroys everything, the controller, link and robot model before the windows.
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // The robot model and the link to it, with the link's transports and the session recorder
    // the link writes to (RobotConnect->Recorder); run once, by actInitProgram.
    void CreateRobot();

private:
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<TfrmConnectionOptions> m_options;
    // Before the link, which writes to it, and destroyed after it.
    std::unique_ptr<TSessionRecorder> m_recorder;
    std::unique_ptr<TRobotNeato> m_robot;
    std::unique_ptr<TRobotConnect> m_link;
    std::unique_ptr<TModuleMain> m_controller;
};

namespace Program {

// Starts the one program object; the event loop may run after it.
void create();
// Ends it (see ~TProgram).
void destroy();

} // namespace Program
