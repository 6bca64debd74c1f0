#pragma once

#include "session/app_state.h"
#include "session/centre.h"

#include <QStringList>

// One copy of the program per installation: takes the installation (the program folder, see
// InstallationLock) for the rest of the run. When a running copy holds it, says so in a plain
// message and returns false; the program then ends having touched nothing (no database opened, no
// setting written, no wizard). main() calls it before StartUp; tests that start the program in
// their own process call StartUp alone.
bool ClaimInstallation();

// The message of a second copy; %1 is the program folder.
inline constexpr const char* AlreadyRunningText =
    "Tovix is already running on this computer with the program folder\n%1\n\n"
    "Use the Tovix window that is open, or close it before starting Tovix again.";
// ... while the running copy, at its start, completes a restore that was interrupted (no window of
// it is open yet).
inline constexpr const char* CompletingRestoreText =
    "Tovix is starting on this computer with the program folder\n%1\nand is completing a restore that was "
    "interrupted: it puts the restored photographs in place, then opens its window.\n\n"
    "Wait for that window; there is no need to start Tovix again.";
// What a second copy says, for the program folder `folder` that a running copy holds.
QString AlreadyRunningMessage(const QString& folder);

// The line of the progress shown at start-up while an interrupted restore is completed.
inline constexpr const char* CompletingRestoreLine =
    "An interrupted restore is being completed: the restored photographs are put in place.";

// The program's entry procedure: opens the database, reads the installation settings and either
// hands over to the installation wizard (incomplete installation) or derives the analyser model
// and runs LoadSettings, which shows the main window. Returns false when start-up failed; the
// error box has then been shown and the program ends.
bool StartUp();

// Finishes the application state: settings with their defaults, identification string, state
// password, centre details; shows the main window and makes the "Picture" folder. Called by
// StartUp and by the wizard's Finish. Throws TovixError.
void LoadSettings();

// The welcome box of a machine whose installation is incomplete.
inline constexpr const char* WelcomeTitle = "Welcome to KORVA products";
inline constexpr const char* WelcomeText =
    "Thank you for your interest in our products,\r For further proceedings connect instrument to PC.";
