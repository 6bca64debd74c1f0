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

signals:
    void upClicked();
    void downClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
