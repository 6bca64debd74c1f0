#pragma once

#include <QWidget>

class QToolButton;

// The up-down spinner that stands beside a box: two arrow buttons, one above the other. It holds
// no value of its own; the window decides what Up and Down do to the box beside it.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    // Each arrow's size (18 x 12 unless set); the spinner is one arrow wide and two high.
    void setArrowSize(const QSize& size);

signals:
    void upClicked();
    void downClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

class QLineEdit;

// A box and its spinner, the pair a window edits a number with. The box is a plain text box and
// shows whatever is put into it: a number outside the spinner's range, a fraction, or nothing at
// all (a QSpinBox would correct or refuse those). A spinner step reads the box's number (leading-
// number rule, taken to the nearest whole number; an empty box reads 0), adds or subtracts the
// step, stopping at the end of [minimum, maximum] it would cross, and writes it back as plain
// digits with a leading minus sign when negative; that write is a change of the box like any
// other. A step never moves the value against its arrow nor by more than one step: a value above
// the maximum stays put on Up and goes one step down on Down (the mirror below the minimum). The box
// shows the arrow pointer, and a mouse press on it hands the focus to the spinner, so the spinner
// is the means of changing the box.
class UpDownBox : public QWidget
{
    Q_OBJECT
public:
    UpDownBox(const QString& boxName, const QString& spinnerName, QWidget* parent = nullptr);

    QLineEdit* box() const { return m_box; }
    UpDown* spinner() const { return m_spinner; }

    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    // A locked box refuses typing; the spinner still writes into it.
    void setLocked(bool locked);
    // Typing (and pasting) limited to maxChars characters; text set by the program or by the
    // spinner is never cut.
    void setTypingLimit(int maxChars);
    // steps > 0 up, < 0 down, as that many clicks.
    void stepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    UpDown* m_spinner;
    int m_min = 0;
    int m_max = 100;
    int m_step = 1;
};
