// The Miscellaneous page's "Printer Selection": the printer certificates and reports print on,
// kept as a program setting (see PrinterChoice).
#include "settings/frm_settings.h"

#include "platform/dialogs.h"
#include "platform/printer_choice.h"

#include <QLineEdit>

void frmSettings::Command1_Click()
{
    const QStringList printers = PrinterChoice::installedPrinters();
    if (printers.isEmpty()) {
        Dialogs::message(QStringLiteral("No printer is installed. Install a printer, then choose it here."));
        return;
    }
    const QString chosen =
        Dialogs::choose(QStringLiteral("Printer Name"), QStringLiteral("Printer Selection"), printers, PrinterChoice::currentName());
    // Cancelling changes nothing and reports nothing.
    if (chosen.isEmpty() || !printers.contains(chosen))
        return;
    PrinterChoice::setConfiguredName(chosen);
    Text22->setText(PrinterChoice::currentName());
    Dialogs::message(QStringLiteral("Default Print was change successfully"), QStringLiteral("Info"),
                     Dialogs::Icon::Information);
}
