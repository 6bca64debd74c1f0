#include "platform/up_down.h"

#include "platform/numbers.h"
#include "platform/typing_limit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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
    const double from = Num::roundHalfEven(Num::val(m_box->text()));
    const double to = std::clamp(from + double(steps) * m_step, double(m_min), double(m_max));
    m_box->setText(Num::toText(to));
}

bool UpDownBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        m_spinner->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
