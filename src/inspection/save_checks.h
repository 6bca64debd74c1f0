#pragma once

#include "inspection/certificate_source.h"

#include <QString>
#include <optional>

// What cmdSave_Click checks before anything is stored, without widgets: the twelve checks in their
// order, read from the test as the window shows it (CertificateSource). The row itself is
// Details::detailsRow; the store is RecordStore::saveTest.
//
// Wiring in frmNew (cmdSave_Click, hourglass on):
//   const CertificateSource s = certificateSource();
//   if (auto fail = SaveChecks::checkBeforeSave(s, makeSelected, modelSelected, app().AnalyserModel,
//                                               app().StateIndex)) {
//       Dialogs::message(fail->text, fail->title, Dialogs::Icon::Critical);
//       if (fail->focus >= 0) Text1[fail->focus]->setFocus();
//       ... default pointer, end ...
//   }
//   const bool check = SaveChecks::readCheckSetting();   // throws 13 on a CHECK that is no truth value
//   app().CoCorrector = check;
//   QVariantList row = Details::detailsRow(s, check, {}); // then RecordStore::saveTest
namespace SaveChecks {

struct CheckFailure
{
    QString text;
    QString title;
    int focus = -1; // the Text1 box to focus, -1 to leave the focus
    bool operator==(const CheckFailure&) const = default;
};

// The first failing check, or nothing when the test may be saved. Every box: critical icon, OK.
// makeSelected / modelSelected: cboMake / cboModel has a selection.
std::optional<CheckFailure> checkBeforeSave(const CertificateSource& s, bool makeSelected, bool modelSelected,
                                            int analyserModel, int stateIndex);

// The setting CHECK as a truth value; throws TovixError 13 "Type mismatch" when it is none
// (empty or missing included).
bool readCheckSetting();

} // namespace SaveChecks
