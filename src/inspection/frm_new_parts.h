#pragma once

#include <QStringList>

class QComboBox;

// What the test window's three source files share: frm_new.cpp (construction, details entry,
// lists), frm_new_run.cpp (the measurement run: Start, the stream, Stop) and frm_new_save.cpp
// (Save, Reset, the withdrawal, the test as shown, closing).
namespace FrmNewParts {

constexpr int InvalidPropertyValue = 380;

// Refills a list without running its handlers; nothing is selected afterwards.
void fill(QComboBox* list, const QStringList& items);
inline void empty(QComboBox* list) { fill(list, {}); }

} // namespace FrmNewParts
