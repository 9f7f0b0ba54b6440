#pragma once

// The program's long-lived objects, created in their start-up order and destroyed in reverse.
// main() and the feature tests both use these, so tests drive exactly what the program runs.
namespace Program {

// Creates frmMain (create handler, restored settings), shows it, runs its last construction
// steps, creates the hidden options dialog and then the controller (which runs actInitProgram).
void create();
// Closes the main window if it is still open (running its close handler and saving settings)
// and destroys everything create() made.
void destroy();

} // namespace Program
