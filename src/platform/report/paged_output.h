#pragma once

#include <QString>

class QPagedPaintDevice;
class QPageLayout;

namespace Report {
class PageSource;

// The paper of a report whose page is that wide and high (twips): landscape when wider than high,
// no margins.
QPageLayout paperLayout(double pageWidth, double pageHeight);

// Printing a report whose pages come as its rows are read: each page is found, drawn and sent
// before the next one is read, so a print of any length holds one page at a time. Paper as the
// report gives it (landscape when wider than high), full page, no printer dialog. Where prints
// go follows the printer layer (Printer): with $TOVIX_PRINT_TO set, a PDF file in that folder.

// Prints every page (on printerName, or the program's printer choice when empty). Returns the
// path of the PDF file written when printing to a folder, else empty text. Throws TovixError:
// 482 no printer, a queue that is stopped or not accepting jobs (nothing is sent to it) or the
// printer refused the job, 76 the PDF folder cannot be made, 75 the PDF cannot be written whole
// (writePagesPdf: no file is left under its name), and the row source's own errors. A
// job the print system takes is kept under jobOwner when one is given (Printer::keepJob).
QString printPages(PageSource& source, const QString& printerName = {}, const QString& jobOwner = {});

// Finds and draws every page in turn (paper as the device has it); false when the device refused
// the painter or a new page. Rows that cannot be read throw their TovixError (a printer's job is
// aborted first, so no part of the report prints).
bool paintPages(QPagedPaintDevice& device, PageSource& source);

// Writes every page as a PDF file at path, whole or not at all (WholeFile): until the last byte
// is on the disk the name keeps what it had. Throws TovixError 75 when it cannot be written, with
// WriteFailure's words ("... nothing was printed."), a full disk named as such.
void writePagesPdf(PageSource& source, const QString& path);

} // namespace Report
