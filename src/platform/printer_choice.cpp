/*
 * Keeps the operator's printer choice in the settings store and answers which printer prints go
 * to: the chosen one while it is still installed, else the system's default, else none. Installed
 * names, the default and whether the print system answers come from Qt and CUPS, or from a test
 * fake set by useFakePrinters until useSystemPrinters. ask() offers the installed printers and
 * saves the pick. showFailure rewords a printer error caused by a missing choice and then asks.
 */
#include "platform/printer_choice.h"

#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/tovix_error.h"
#include "platform/settings_store.h"

#include <QPrinterInfo>

#ifdef TOVIX_HAVE_CUPS
#include <cups/cups.h>
#endif

#include <optional>

namespace {

struct FakePrinters
{
    QStringList names;
    QString defaultName;
    bool reachable = true;
};

std::optional<FakePrinters>& fake()
{
    // One shared fake per process; while it is empty, every query goes to the real print system.
    static std::optional<FakePrinters> f;
    return f;
}

const QString Section = QStringLiteral("Printer");
const QString Key = QStringLiteral("NAME");

} // namespace

namespace PrinterChoice {

QStringList installedPrinters()
{
    if (fake())
        return fake()->names;
    return QPrinterInfo::availablePrinterNames();
}

bool printSystemReachable()
{
    if (fake())
        return fake()->reachable;
#ifdef TOVIX_HAVE_CUPS
    // The server the print system's library talks to (a local socket or a host).
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    // Waits up to 5000 ms for the server; a build without CUPS always counts it as reachable.
    if (!http)
        return false;
    httpClose(http);
#endif
    return true;
}

QString systemDefault()
{
    if (fake())
        return fake()->defaultName;
    return QPrinterInfo::defaultPrinterName();
}

QString configuredName()
{
    return SettingsStore::read(QString::fromLatin1(SettingsStore::App), Section, Key);
}

bool setConfiguredName(const QString& name)
{
    return SettingsStore::save(QString::fromLatin1(SettingsStore::App), Section, Key, name);
}

QString currentName()
{
    const QString chosen = configuredName();
    const QStringList installed = installedPrinters();
    // A saved name no longer installed is passed over: chosen "Lab" gone and default "Office"
    // gives "Office".
    if (!chosen.isEmpty() && installed.contains(chosen))
        return chosen;
    // Never a printer nobody chose (the first installed, say): the system's default, or none.
    return systemDefault();
}

QString ask()
{
    const QStringList printers = installedPrinters();
    if (printers.isEmpty())
        return {};
    const QString chosen =
        Dialogs::choose(QStringLiteral("Printer Name"), QStringLiteral("Printer Selection"), printers, currentName());
    // A cancelled dialog returns empty text, and a name outside the offered list is not saved.
    if (chosen.isEmpty() || !printers.contains(chosen))
        return {};
    if (!setConfiguredName(chosen)) {
        Dialogs::message(SettingsStore::lastFailure(), QStringLiteral("Printer Selection"), Dialogs::Icon::Critical);
        return {};
    }
    return chosen;
}

void showFailure(const TovixError& e, const std::function<void(const TovixError&)>& show)
{
    if (e.number != ErrorNo::PrinterError || !Printer::printerChoiceMissing()) {
        show(e);
        return;
    }
    show(TovixError(e.number, Printer::noPrinterText(Printer::Remedy::ChooseFromList)));
    // Asked after the message is shown, so the list follows it as ChooseFromListText tells the
    // operator; the pick itself is not returned.
    ask();
}

void useFakePrinters(const QStringList& names, const QString& defaultName, bool reachable)
{
    // An unreachable fake lists no printers and no default, as an unreachable print system would.
    fake() = FakePrinters{reachable ? names : QStringList(), reachable ? defaultName : QString(), reachable};
}

void useSystemPrinters()
{
    fake().reset();
}

} // namespace PrinterChoice
