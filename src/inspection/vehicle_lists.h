#pragma once

#include <QString>
#include <QStringList>

// The test window's lists: engine and vehicle types from tbl_DropList in stored order (its Seq
// column), the fixed fuel and month lists, and makes and models of a vehicle class from
// tbl_Models. The position of a vehicle type in its list selects the emission limits and the
// year-of-manufacture rules, so the lists keep the stored order. Database reads throw TovixError.
namespace VehicleLists {

// cboFuel: "Petrol", "LPG", "CNG" at positions 0, 1, 2 (Form_Load step 4).
QStringList fuels();
// CBO_Month: "Select", then "Jan" to "Dec", so a month's position is its number.
QStringList months();

// Form_Load (step 3): the non-empty EngineType cells, in stored order.
QStringList engineTypes();

// cboEngTyp_Click (step 4): the non-empty VehicleType cells in stored order. When engineType is
// exactly "2 Stroke", the types beginning with "4W", "Bus" or "Truck" (case-sensitive) are left
// out; any other engine type lists them all.
QStringList vehicleTypes(const QString& engineType);

// The tbl_Models class of a vehicle-type text: "2W", "3W" or "4W" when the trimmed, upper-cased
// text begins with it; "Bus" or "Other" when the whole text is exactly that; otherwise empty
// (no makes are listed, e.g. for the types beginning with "Truck").
QString vehicleClassCode(const QString& vehicleTypeText);

// FillMakeList (cboVehTyp_Click step 4, Cmd_NewVeh_Click step 4): the distinct non-empty makes of
// the class of vehicleTypeText, sorted alphabetically without regard to case; empty without a
// class. Values are bound; the class matches without regard to case.
QStringList makes(const QString& vehicleTypeText);

// FillModelList (cboMake_Click step 1): the non-empty models stored for the class and the make
// (trimmed; matched without regard to case, so a make listed in any case finds its models), sorted
// like makes(); empty without a class.
QStringList models(const QString& vehicleTypeText, const QString& make);

// A make or model entry that stands for one not in the list. The entry is recognised without
// regard to case and surrounding blanks, the same rule the save uses to take the typed make and
// model, so that the stored "OTHERS" rows open the typed boxes.
bool isOthers(const QString& entry);

// cboMake_Click: the models to list and whether the typed-make box ("New Make :", Text1(9))
// replaces the make list (then hide cboMake and Label1(9), show Label1(11) and Text1(9), focus
// Text1(9)). Enable cboModel in either case.
struct MakeChoice
{
    QStringList models;
    bool typedMake = false;
};
MakeChoice makeChosen(const QString& vehicleTypeText, const QString& make);

// cboModel_Click, when isOthers(model): after hiding cboModel and Label1(10), shows "Enter the
// New model name." (OK, no icon, default title); then show Label1(12) and Text1(10) and focus
// Text1(10). Any other model changes nothing.
void askForNewModel();

} // namespace VehicleLists
