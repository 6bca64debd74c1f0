#include "reports/step_progress.h"

#include "platform/disk_stop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>

namespace {
constexpr int Scale = 1000;
}

// The progress dialog, whose Cancel can be taken away.
class StepProgress::Dialog : public QProgressDialog
{
public:
    Dialog(const QString& label, QWidget* window) : QProgressDialog(label, QString(), 0, Scale, window)
    {
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("cmdCancel"));
        setCancelButton(m_cancel);
    }
    void lock()
    {
        m_locked = true;
        m_cancel->setEnabled(false);
    }

    // Esc rejects the dialog: that is the operator's Cancel, never a dialog gone while the step
    // goes on.
    void reject() override
    {
        if (m_locked)
            return;
        cancel();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (m_locked && e->key() == Qt::Key_Escape)
            return;
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (m_locked) {
            e->ignore();
            return;
        }
        QProgressDialog::closeEvent(e);
    }

private:
    QPushButton* m_cancel = nullptr;
    bool m_locked = false;
};

StepProgress::StepProgress(QWidget* window, const QString& label, const QString& title)
    : m_dialog(std::make_unique<Dialog>(label, window))
{
    m_dialog->setObjectName(QString::fromLatin1(ObjectName));
    m_dialog->setWindowTitle(title.isEmpty() ? label : title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(ShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

StepProgress::~StepProgress() = default;

bool StepProgress::report(qint64 done, qint64 total)
{
    // Once the program has stopped, its box is the last window shown: the dialog, put away
    // then, never comes back over it.
    if (DiskStop::stopped())
        return false;
    const int value = total > 0 ? int(std::min<qint64>(Scale, done * Scale / total)) : 0;
    if (value != m_dialog->value())
        m_dialog->setValue(value);
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

StepProgressFn StepProgress::callback()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool StepProgress::wasCancelled() const
{
    return m_dialog->wasCanceled();
}

void StepProgress::showNow()
{
    if (DiskStop::stopped())
        return;
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

void StepProgress::cannotCancel()
{
    m_dialog->lock();
    // Shown before the step goes on without handling events.
    QCoreApplication::processEvents();
}
