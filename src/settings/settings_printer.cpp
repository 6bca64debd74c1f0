// The Miscellaneous page's "Printer Selection": the printer certificates and reports print on,
// kept as a program setting (see PrinterChoice).
#include "settings/frm_settings.h"

#include "platform/dialogs.h"
#include "platform/printer_choice.h"

#include <QLineEdit>

void frmSettings::Command1_Click()
{
    if (PrinterChoice::installedPrinters().isEmpty()) {
        // The print system not running lists no printer either: say which it is.
        Dialogs::message(PrinterChoice::printSystemReachable()
                             ? QStringLiteral("No printer is installed. Install a printer, then choose it here.")
                             : QStringLiteral("The print system of this computer is not running or does not answer. "
                                              "Start the print service (CUPS) or restart the computer, then choose the "
                                              "printer here."));
        return;
    }
    // Cancelling changes nothing and reports nothing.
    if (PrinterChoice::ask().isEmpty())
        return;
    Text22->setText(PrinterChoice::currentName());
    Dialogs::message(QStringLiteral("Default Print was change successfully"), QStringLiteral("Info"),
                     Dialogs::Icon::Information);
}
