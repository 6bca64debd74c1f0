#include "platform/up_down.h"

#include "platform/numbers.h"
#include "platform/typing_limit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 12);
    }
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(m_up);
    v->addWidget(m_down);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_up, &QToolButton::clicked, this, &UpDown::upClicked);
    connect(m_down, &QToolButton::clicked, this, &UpDown::downClicked);
}

void UpDown::setArrowSize(const QSize& size)
{
    m_up->setFixedSize(size);
    m_down->setFixedSize(size);
}

// With the focus, the arrow keys work the spinner.
void UpDown::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        emit upClicked();
    else if (event->key() == Qt::Key_Down)
        emit downClicked();
    else
        QWidget::keyPressEvent(event);
}

UpDownBox::UpDownBox(const QString& boxName, const QString& spinnerName, QWidget* parent) : QWidget(parent)
{
    m_box = new QLineEdit(this);
    m_box->setObjectName(boxName);
    m_box->setCursor(Qt::ArrowCursor);
    m_box->installEventFilter(this);
    m_spinner = new UpDown(this);
    m_spinner->setObjectName(spinnerName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_box);
    row->addWidget(m_spinner);
    connect(m_spinner, &UpDown::upClicked, this, [this] { stepBy(1); });
    connect(m_spinner, &UpDown::downClicked, this, [this] { stepBy(-1); });
}

void UpDownBox::setRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
}

void UpDownBox::setLocked(bool locked)
{
    m_box->setReadOnly(locked);
    m_box->setCursor(Qt::ArrowCursor); // read-only or not, the arrow
}

void UpDownBox::setTypingLimit(int maxChars)
{
    limitTyping(m_box, maxChars);
}

void UpDownBox::stepBy(int steps)
{
    double value = Num::roundHalfEven(Num::val(m_box->text()));
    // Click by click: a step goes the arrow's way by at most one step, and stops at the end of
    // the range it would cross. A value already beyond that end (stored or typed there) stays
    // put, so it is never pulled back against the arrow; the other arrow moves it one step.
    for (int k = 0; k < std::abs(steps); ++k) {
        if (steps > 0)
            value = std::max(value, std::min(value + m_step, double(m_max)));
        else
            value = std::min(value, std::max(value - m_step, double(m_min)));
    }
    m_box->setText(Num::toText(value));
}

bool UpDownBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        m_spinner->setFocus(Qt::OtherFocusReason); // given by the program, not clicked
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
