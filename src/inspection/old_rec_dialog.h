#pragma once

#include "inspection/saved_tests.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class frmNew;

// The old-vehicle lookup, opened by the test window's "Old" button: the operator types a
// registration number and OK copies the owner's and vehicle's details of the first stored test
// with that number into the test window. A window of its own, owned by the main window, shown
// modeless so that the test window stays usable; it deletes itself when it closes, and the test
// window closes it when it closes itself.
//
// Nothing of the former test's readings, limits, verdict, numbers, fuel, speedometer reading, fee
// or photograph is copied, nothing is written to the database and no message is ever shown.
class Old_Rec_Dialog : public QDialog
{
    Q_OBJECT
public:
    // target: the test window the details are copied into. The owner is the main window.
    explicit Old_Rec_Dialog(frmNew* target);

    QLabel* Vec_Label = nullptr;
    QComboBox* Old_Vehicle = nullptr; // typing allowed; its list holds "Select Vehicle No."
    QPushButton* Command1 = nullptr;  // "OK"
    QPushButton* Command2 = nullptr;  // "Cancel"

    // The first entry of Old_Vehicle's list.
    static QString selectEntryText() { return QStringLiteral("Select Vehicle No."); }

    // Copies the steps into the test window in their order, each on its own: a step whose value
    // can't be placed, or that fails, is skipped and the next one runs. Selecting an entry of
    // cboEngTyp, cboVehTyp, cboMake or cboModel that is not already selected runs that list's
    // handler at once, so each list has been refilled before its own value is selected. Boxes
    // that the nested handlers would show are not shown. Copies nothing while the test window's
    // inputs are locked (a saved test must keep what its certificate prints).
    static void copyInto(frmNew& target, const QList<SavedTests::CopyStep>& steps);

private:
    void Form_Load();
    void Command1_Click();

    QPointer<frmNew> m_target;
};
