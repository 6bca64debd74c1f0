#include "reports/step_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
constexpr int Scale = 1000;
}

StepProgress::StepProgress(QWidget* window, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, Scale, window))
{
    m_dialog->setObjectName(QString::fromLatin1(ObjectName));
    m_dialog->setWindowTitle(label);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

StepProgress::~StepProgress() = default;

bool StepProgress::report(qint64 done, qint64 total)
{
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
