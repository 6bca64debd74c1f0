#pragma once

class QLineEdit;

// Limits what can be typed or pasted into a box to maxChars characters without touching text set
// by the program (QLineEdit::setMaxLength would cut that too). A paste is cut to what still fits.
void limitTyping(QLineEdit* box, int maxChars);
