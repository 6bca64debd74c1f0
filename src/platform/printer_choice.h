#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TovixError;

// Which printer certificates and reports print on: the printer named by key NAME of section
// [Printer] in the settings file, chosen in the settings window; when none is named, or the named
// one is no longer installed, the system's default printer. With neither there is no printer to
// print on: never one that nobody chose (the first installed, say), which on a counter with two
// printers would be the wrong one.
namespace PrinterChoice {

// The installed printers by name, in the system's order; none when the print system cannot be
// reached.
QStringList installedPrinters();
// False when the print system (its server) cannot be reached: it is not running, or not
// answering. Without that knowledge (a build without the print system's library), true.
bool printSystemReachable();
QString systemDefault();

// The name stored in the settings (empty: none chosen).
QString configuredName();
// False when the settings file could not be written (nothing stored; SettingsStore::lastFailure()).
bool setConfiguredName(const QString& name);

// The printer prints go to now: the configured one when it is installed, else the system default;
// empty when there is neither (see Printer::noPrinterText()).
QString currentName();

// The operator's choice among the installed printers: the list "Printer Name", titled "Printer
// Selection", the current printer first. The printer chosen is stored as the configured one (the
// settings window's "Change Print Name" and a print that failed for want of a printer ask the
// same). Returns its name; empty text when cancelled or no printer is installed (nothing stored),
// or when the choice could not be stored (the failure is told, titled "Printer Selection").
QString ask();

// A print that failed, shown through `show` (each window words its own error box). One that failed
// for want of a chosen printer (Printer::printerChoiceMissing()) says that the list follows, and
// the list follows it: the operator presses Print again at once, on the printer chosen.
void showFailure(const TovixError& e, const std::function<void(const TovixError&)>& show);

// Tests: stand-in printers instead of the system's (an empty list: no printer installed; reachable
// false: a print system that is not running, with no printers to list); call useSystemPrinters()
// to go back.
void useFakePrinters(const QStringList& names, const QString& defaultName, bool reachable = true);
void useSystemPrinters();

} // namespace PrinterChoice
