#pragma once

// The toolbar's Print, after it has shown "Close" and disabled New, Open, Reports, Backup,
// Settings, Page setup and Print: reopens the report connection, sets OpenFlagCertificate, runs
// the state's certificate builder (which shows the certificate preview), for West Bengal sets the
// gas captions from the fuel in the Print button's tag and empties the tag, and shows the print
// prompt modally. No error handling of its own: a failure reaches the toolbar's error box with the
// toolbar and flags as already set. Throws TovixError.
void PrintCertificate();

// Makes sure the certificate reports' data source can be read again before a certificate is
// built or closed. Throws TovixError when the database cannot be reached.
void ReopenReportConnection();
