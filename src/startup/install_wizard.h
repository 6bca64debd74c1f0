#pragma once

// Shows the installation wizard's first page (not modal, no owner).
void ShowInstallationWizard();
