#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

// What the settings window's source files share.
namespace SettingsParts {

constexpr int InvalidPropertyValue = 380;

// Editable boxes: this colour while they have the focus, the system's 3-D highlight after.
inline const QColor FocusColour{187, 213, 255};
QColor restingColour();
// The make and model boxes: light blue while focused, the window background after.
inline const QColor ModelFocusColour{192, 192, 255};
void setBackground(QLineEdit* box, const QColor& colour);


// A choice the settings could not store: the store's reason (SettingsStore::lastFailure()) with
// the error icon, titled title; a list given shows its entry storedIndex again (-1: none), its
// handler not run.
void tellNotStored(const QString& title, QComboBox* list = nullptr, int storedIndex = -1);

// The vehicle classes of the Make and Model page, in list order, and the code tbl_Models holds
// for each ("2W", "3W", "4W", "Bus", "Other"); empty for a position out of range.
QStringList ModelClasses();
QString classCode(int position);

} // namespace SettingsParts
