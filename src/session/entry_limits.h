#pragma once

#include <QString>

// The most characters the operator can type into the boxes whose text prints on the certificates
// and that no other rule limits. Every certificate layout prints a value of this length whole,
// in real words, on plain paper and on stationery.
namespace EntryLimits {

// The centre's details in tbl_Centre's column order: name, three address lines, phone, label
// code, station code, licence number, licence validity. The installation wizard and the
// settings window's Centre Details take the same.
inline constexpr int CentreField[9] = {30, 30, 30, 30, 30, 3, 10, 10, 12};

// The characters box i of the centre's details never takes: the label and station codes refuse
// the month export's field separator (the codes open each of its lines and make up its
// certificate numbers).
inline QString CentreFieldRefused(int i)
{
    return i == 5 || i == 6 ? QStringLiteral(";") : QString();
}

// A make or a model: typed under "Others" in the test window, or added to the lists in the
// settings window ("KINETIC ENGINEERING LTD (PUNE)", "ZX SUPER DELUXE 2 STROKE 150CC").
inline constexpr int MakeOrModel = 30;

// The test window's other boxes that print: the owner's name and address lines, the engine and
// chassis numbers (TestBox), the registration number, the year of manufacture (Year; YearWide
// where the vehicle type asks for a wider box), the speedometer reading, the fee, the mobile
// number.
inline constexpr int TestBox = 30, VehicleNo = 17, Year = 4, YearWide = 15, Speedo = 9, Fee = 3, Mobile = 10;

} // namespace EntryLimits
