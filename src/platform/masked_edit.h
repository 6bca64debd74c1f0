#pragma once

#include <QLineEdit>

// A one-line box with a fixed mask, standing where the masked edit box stood: in the mask "A" is
// a position for one letter or digit, any other character is a fixed literal. The box's text()
// always has the mask's length: literals in place, an unfilled position shows the prompt
// character. Typing fills positions (letters and digits only, case kept), skipping literals;
// Backspace and Delete empty them; a paste fills from the cursor. Text set by the program is laid
// into the mask the same way (letters and digits in order; the prompt character stays unfilled).
class MaskedEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskedEdit(const QString& mask, QChar prompt = u'_', QWidget* parent = nullptr);

    QString mask() const { return m_mask; }
    QChar prompt() const { return m_prompt; }
    // The text with every position unfilled ("____-____").
    QString emptyText() const;
    // Lays text into the mask and shows it (see above).
    void setMaskedText(const QString& text);
    // Every position filled.
    bool isComplete() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString m_mask;
    QChar m_prompt;
    bool m_normalising = false;

    bool isSlot(int pos) const;
    QString laidOut(const QString& text) const;
    void typeText(const QString& text);
    void clearRange(int from, int to);
    void normalise();
};
