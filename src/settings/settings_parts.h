#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;
struct TovixError;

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

// What stored data a page could not read whole (what, "The makes of \"2 Wheeler\""), and why:
// told with the error icon under the page's title, with the offer to read it again (Retry,
// Cancel). True when the operator chose to read it again. The caller shows nothing of what it
// read before the failure: a list is never shown short as if it were whole.
bool offerReadAgain(const QString& what, const TovixError& e, const QString& title);

// Runs read until it gets through or the operator declines to read again: each failure (a
// TovixError) runs failed (which takes back whatever the page shows of it), then offerReadAgain.
// True when read got through.
bool readWhole(const QString& what, const QString& title, const std::function<void()>& read,
               const std::function<void()>& failed = {});

// A page's caption as a box's title: "Make && Model" is "Make & Model", access keys dropped.
QString pageTitle(const char* caption);

// The vehicle classes of the Make and Model page, in list order, and the code tbl_Models holds
// for each ("2W", "3W", "4W", "Bus", "Other"); empty for a position out of range.
QStringList ModelClasses();
QString classCode(int position);

} // namespace SettingsParts
