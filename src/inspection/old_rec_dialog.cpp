#include "inspection/old_rec_dialog.h"

#include "platform/dialogs.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "inspection/frm_new.h"
#include "platform/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <exception>

namespace {

// The dialog's design: 4560 x 1800 twips at 15 twips to the pixel.
constexpr int DesignWidth = 4560 / 15;
constexpr int DesignHeight = 1800 / 15;

// While the copy runs, the boxes that the test window's own handlers would show (a failing list,
// the "Others" model's prompt) are answered without being shown: the lookup never shows a message.
class QuietBoxes : public Dialogs::Handler
{
public:
    QuietBoxes() : m_previous(Dialogs::handler()) { Dialogs::setHandler(this); }
    ~QuietBoxes() override { Dialogs::setHandler(m_previous); }
    QuietBoxes(const QuietBoxes&) = delete;
    QuietBoxes& operator=(const QuietBoxes&) = delete;

    Dialogs::Answer message(const Dialogs::Message& m) override
    {
        switch (m.buttons) {
        case Dialogs::Buttons::AbortRetryIgnore: return Dialogs::Answer::Abort;
        case Dialogs::Buttons::YesNoCancel:
        case Dialogs::Buttons::YesNo: return Dialogs::Answer::Yes;
        case Dialogs::Buttons::RetryCancel: return Dialogs::Answer::Retry;
        case Dialogs::Buttons::Ok:
        case Dialogs::Buttons::OkCancel: break;
        }
        return Dialogs::Answer::Ok;
    }
    QString input(const Dialogs::Input&) override { return {}; }
    QString file(const Dialogs::FileRequest&) override { return {}; }
    QString choose(const Dialogs::Choice&) override { return {}; }

private:
    Dialogs::Handler* m_previous;
};

// The position of the entry whose text is `text`: the same text first, else the same text
// without regard to case; -1 when the list has no such entry.
int entryOf(const QComboBox* list, const QString& text)
{
    const int exact = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return exact >= 0 ? exact : list->findText(text, Qt::MatchFixedString);
}

bool inputsLocked(const frmNew& w)
{
    return frmNew::isLocked(w.cboEngTyp) || frmNew::isLocked(w.Text1[1]);
}

} // namespace

Old_Rec_Dialog::Old_Rec_Dialog(frmNew* target) : QDialog(app().MainWindow.data()), m_target(target)
{
    setObjectName(QStringLiteral("Old_Rec_Dialog"));
    setWindowTitle(QStringLiteral("Old_Rec_Form"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(DesignWidth, DesignHeight);

    Vec_Label = new QLabel(QStringLiteral("Enter Vehicle No:"), this);
    Vec_Label->setObjectName(QStringLiteral("Vec_Label"));
    Old_Vehicle = new QComboBox(this);
    Old_Vehicle->setObjectName(QStringLiteral("Old_Vehicle"));
    Old_Vehicle->setEditable(true);
    Old_Vehicle->setInsertPolicy(QComboBox::NoInsert); // what is typed never joins the list
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Vec_Label, 0, 0);
    grid->addWidget(Old_Vehicle, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 1, 0, 1, 2);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Cancel closes the dialog as its close box does.
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    takeWheelOnlyWhenChosenIn(this);

    Form_Load();
}

void Old_Rec_Dialog::Form_Load()
{
    // The list offers only its first entry; the number is typed into an empty edit area.
    Old_Vehicle->clear();
    Old_Vehicle->addItem(selectEntryText());
    Old_Vehicle->setCurrentIndex(-1);
    Old_Vehicle->setEditText(QString());
}

void Old_Rec_Dialog::Command1_Click()
{
    // The operator picked "Select Vehicle No." from the list: nothing to look up, stay open.
    if (Old_Vehicle->currentIndex() == 0 && Old_Vehicle->currentText() == selectEntryText())
        return;

    if (m_target) {
        // The number exactly as typed: no trimming, no change of case (the comparison ignores case).
        const SavedTests::OldVehicleCopy copy = SavedTests::lookupOldVehicle(Old_Vehicle->currentText());
        copyInto(*m_target, copy.steps);
    }
    close();
}

void Old_Rec_Dialog::copyInto(frmNew& w, const QList<SavedTests::CopyStep>& steps)
{
    using Action = SavedTests::CopyStep::Action;
    if (inputsLocked(w))
        return;

    const QuietBoxes quiet;
    for (const SavedTests::CopyStep& s : steps) {
        if (s.skip)
            continue;
        try {
            switch (s.action) {
            case Action::SetText:
                // Writing the box runs its change handling (the registration filter, the month
                // list following a four-character year).
                if (auto* box = w.findChild<QLineEdit*>(s.control))
                    box->setText(s.value);
                break;
            case Action::SetChecked:
                if (auto* box = w.findChild<QCheckBox*>(s.control))
                    box->setChecked(s.checked);
                break;
            case Action::Enable:
                if (auto* control = w.findChild<QWidget*>(s.control))
                    control->setEnabled(true);
                break;
            case Action::SelectEntry: {
                auto* list = w.findChild<QComboBox*>(s.control);
                if (!list)
                    break;
                QString text = s.value;
                if (!s.whenControl.isEmpty()) {
                    auto* when = w.findChild<QLineEdit*>(s.whenControl);
                    if (when && when->text() == s.whenText)
                        text = s.altValue;
                }
                const int index = entryOf(list, text);
                if (index < 0 || index == list->currentIndex())
                    break; // no such entry: the list keeps its choice; the same one: no change
                list->setCurrentIndex(index);
                if (list == w.cboEngTyp)
                    w.cboEngTyp_Click();
                else if (list == w.cboVehTyp)
                    w.cboVehTyp_Click();
                else if (list == w.cboMake)
                    w.cboMake_Click();
                else if (list == w.cboModel)
                    w.cboModel_Click();
                break;
            }
            }
        } catch (const TovixError&) {
            // This step is skipped; the next one runs.
        } catch (const std::exception&) {
        }
    }
}
