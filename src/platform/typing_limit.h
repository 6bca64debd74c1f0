#pragma once

#include <QString>

class QLineEdit;

// Holds a box to maxChars characters whatever way the operator puts text in: typing, an input
// method, a paste (Ctrl+V, Shift+Insert, the context menu's Paste), the middle button's paste of
// the selection, a drop. Of what comes in, the characters in refused are left out and what would
// not fit is cut off its end; a key whose character does not fit does nothing. Text the program
// sets is never cut (QLineEdit::setMaxLength would cut it too): while such a text is longer than
// maxChars the operator can shorten it, not lengthen it.
void limitTyping(QLineEdit* box, int maxChars, const QString& refused = {});
