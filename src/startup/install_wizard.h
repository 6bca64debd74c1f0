#pragma once

// The installation wizard: five pages shown one at a time, modeless, before the main window
// exists. Each page closes after it has shown the next.
void ShowInstallationWizard(); // page 1, shown by StartUp

void ShowInstalSettings1();
void ShowInstalSettings2();
void ShowInstalSettings3();
void ShowInstalSettings4(); // instrument page (install_page4.cpp)
void ShowCentreDetails();   // page 5
