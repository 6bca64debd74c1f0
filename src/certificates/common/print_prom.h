#pragma once

#include "session/window_protocol.h"
#include "platform/printer.h"

#include <optional>

class QLabel;
class QPushButton;
class frmNew;

// The print prompt, caption "Dialog Caption", opened modally last by PrintCertificate while the
// certificate preview stays open behind it.
//
// Print (OKButton) prints the state's certificate (CertificateLayout) without a dialog.
//   - A print that fails (no printer, a stopped queue, printer error), in any state, shows an
//     error box and keeps the prompt open, Printed false, for another Print; where it failed
//     because printers are installed but none is chosen and there is no system default, the box
//     says so and the printer choice (PrinterChoice::ask, as the settings window's "Change Print
//     Name") follows it, so the next Print goes to the printer chosen.
//   - A print that succeeds outside Karnataka closes the prompt; the preview stays open.
//   - In Karnataka (StateIndex 12), for a new test from the test window it asks "Do you get
//     printout properly ?": Yes closes the certificate and the prompt (Printed true); No re-issues
//     the certificate (HandleSpoiledPrint) and the prompt stays open for another Print. The same
//     holds for the first print of the test the test window holds saved and unprinted when the
//     saved-test window shows it (Open over it answered No); there No also shows the test under
//     its number again in the saved-test window. Any other test from the saved-test window is
//     closed at once with Printed true.
//
// Print jobs: those sent for the test window's test are kept under its number (Printer::keepJob)
// until its print is confirmed. No cancels every one of them still waiting in a queue (the
// spoiled print's own included) before the number is issued again, and the confirming Yes (or a
// print that succeeds outside Karnataka) cancels those of its earlier prints still waiting,
// leaving its own to finish; a job that can't be cancelled is reported ("Print Info"), and one
// left at No is tried again at Yes. Withdrawing the test cancels those still waiting too.
//
// A successful print of the test that the test window holds saved and unprinted marks it printed
// there (frmNew::markPrinted), also when the saved-test window printed it: a test whose
// certificate is out is never withdrawn afterwards, nor offered Print again.
//
// Esc does nothing. Closing (Cancel, the close box): after a confirmed print the last toolbar
// button shows "Close". Otherwise, for a test of the test window (ActiveRecordForm 1):
//   - when the last Print of this prompt failed, the printer is at fault, not the test: nothing is
//     asked, the test keeps its row, number, counter and photograph, the certificate closes, and
//     the test window offers Print again as after Save (frmNew::offerPrintAgain), in every state
//     (outside Karnataka, for a test saved and not printed yet); Reset and closing the test
//     window still offer the withdrawal in Karnataka;
//   - else, in Karnataka, it asks "Are you sure you want cancel test result ?": No keeps the
//     prompt open; Yes withdraws the test through the test window's own withdrawal
//     (frmNew::RollbackUnprintedTest) and closes the certificate (CloseTopWindow).
// Any other close changes nothing: the preview stays open.
class Print_Prom : public ProtocolDialog, public DefaultInstance<Print_Prom>
{
    Q_OBJECT
public:
    Print_Prom();
    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    bool Printed = false;

    void OKButton_Click();
    void CancelButton_Click();
    // Karnataka, new test, printout not right: the test's number is issued again, its own serial
    // (ReissueCertificateNumber), the number box shows it, and the certificate is built again.
    // A failure shows an error box and changes nothing.
    void HandleSpoiledPrint();

    void done(int r) override;

protected:
    // The prompt has no cancel key: Esc does nothing (only Cancel and the close box close it).
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool closingAllowed();
    static frmNew* testWindowPrinted();
    void markTestWindowPrinted(const std::optional<Printer::SentJob>& printedJob);
    void keepUnprintedTest();
    // Cancels the jobs kept under the test's number that still wait, but spare; reports each one
    // that can't be cancelled (kept for another try with keepFailed).
    static void takeBackWaitingJobs(const QString& owner, const std::optional<Printer::SentJob>& spare,
                                    bool keepFailed);

    bool m_printFailed = false; // the last Print of this prompt failed
};

// The data step of a spoiled Karnataka print, without widgets: the test keeps its serial. When the
// counter (PASSPUCC or FAILPUCC), read past the stored tests as the test window reads it, names
// that serial, the number is the prefix (label and station code; "F" before them for a failed
// test) and the serial; when it does not (numbers were given past the test since its save, as a
// restore of the centre's later tests does, or the counter is empty), the test keeps its whole
// number: the counter's number may be another test's. The row gets that number and, for a passed
// test, CerNo the serial's value, unless the CerNo it holds ends in that serial (at the wrap, the
// form 1000000 of the serial 000000), which it keeps (a failed test has no form serial: its CerNo
// stays as stored, 0); Picture and the photograph file stay as they are. Before the row, the
// counter is saved as the serial (six digits) when it named it or stood below it (unless it holds
// that text already), and left as it is when it stands past it; one that cannot be written
// changes nothing for the test, and counterNotWritten (when given) receives the words the save
// uses for that. The print jobs kept under the old number go with the number. Returns the
// number; storedSerial, when given, receives the CerNo the row holds afterwards. Throws TovixError
// with nothing changed when there is no row of the old number; an update that fails throws too.
QString ReissueCertificateNumber(const QString& oldNumber, const QString& result, const QString& labelCode,
                                 const QString& stationCode, double* storedSerial = nullptr,
                                 QString* counterNotWritten = nullptr);
