#pragma once

#include "app/window_protocol.h"

#include <array>

class QPushButton;
class QTabWidget;

// The settings window, caption "Settings": a fixed dialog with six pages on SSTab1 and the
// button cmdClose "Cl&ose" (also Esc). load() gives the loaded window or builds one; building it
// runs its opening, which makes page 1 ("Ce&ntre Details") the current page. The login and the
// test window's New button show it modally over the main window (showModal(), or exec() for a
// caller that waits). A page is made usable or unusable with SSTab1->setTabEnabled(); an
// unusable page cannot be chosen and its contents cannot be seen.
//
// Closing, however it closes: clears OpenFlagSettings; "Exit" when none of OpenFlagOpen,
// OpenFlagNew and OpenFlagCalReport is set; releases toolbar Settings. The window is then
// discarded, so the next use starts from its design state.
class frmSettings : public ProtocolDialog, public DefaultInstance<frmSettings>
{
    Q_OBJECT
public:
    frmSettings();
    enum Page { AdminSettings = 0, CentreDetails = 1, SystemSettings = 2, Calibration = 3, MakeAndModel = 4,
                Miscellaneous = 5 };

    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 6> Pages{};
    QPushButton* cmdClose = nullptr;

protected:
    void Form_Unload() override;

private:
    void Form_Load();
};

// The test window's New button beside the make: the settings window with only its Make and
// Model page usable and current, modal over the main window; returns when the operator has
// closed it, so that the caller lists the makes again.
void ShowSettingsMakeAndModelOnly();
