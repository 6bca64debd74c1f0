// The Make and Model page: tbl_Models, the makes and models per vehicle class that the test
// window offers. Every value is bound, so a make or model with an apostrophe (or text that reads
// like SQL) is stored and removed as it stands; makes and models are compared without regard to
// case, as the columns are. A make or model is added only when the table holds none like it, not
// only when the list shows none; a list that could not be read whole is told and shown empty,
// never short (choosing the vehicle type or the make again reads it afresh).
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/disk_stop.h"
#include "platform/numbers.h"
#include "platform/tovix_error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>

#include <functional>

using namespace SettingsParts;

namespace {

void alert(const char* text, QWidget* focus)
{
    Dialogs::message(QString::fromLatin1(text), {}, Dialogs::Icon::Critical);
    if (focus)
        focus->setFocus();
}

void information(const char* text)
{
    Dialogs::message(QString::fromLatin1(text), {}, Dialogs::Icon::Information);
}

// A remove that found no row to delete (the lists showed what is no longer stored).
void notFound(const char* text)
{
    Dialogs::message(QString::fromLatin1(text), {}, Dialogs::Icon::Exclamation);
}

void failure(const TovixError& e)
{
    Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r,"), e.description);
}

// A removal that could not be made: nothing was removed, and why.
void notRemoved(const TovixError& e)
{
    failure(TovixError(e.number, failureToldFor(e, QStringLiteral("removed"))));
}

bool listed(const QListWidget* list, const QString& text)
{
    const QString wanted = Num::trimBlanks(text).toUpper();
    for (int i = 0; i < list->count(); ++i)
        if (Num::trimBlanks(list->item(i)->text()).toUpper() == wanted)
            return true;
    return false;
}

void selectEntry(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
}

void appendModelRow(const QString& code, const QString& make, const QString& model)
{
    sqlExec(QStringLiteral("insert into tbl_Models (\"Type\", \"Make\", \"Model\") values (?, ?, ?)"), {code, make, model});
}

// Reads a list whole into `list`, or leaves it empty: a read that fails part-way is told with
// the offer to read it again, and nothing of what was read before it is shown.
void listWhole(QListWidget* list, const QString& what, const std::function<QStringList()>& read)
{
    readWhole(what, pageTitle(frmSettings::PageCaptions[frmSettings::MakeAndModel]), [&] {
        list->clear();
        list->addItems(read());
    });
}

// Whether rows of the class (and make, and model when given) are stored, compared as the table
// compares them, without regard to case: what the lists show may not be all that is stored.
bool stored(const QString& code, const QString& make, const QString* model = nullptr)
{
    QString sql = QStringLiteral("select 1 from tbl_Models where Type = ? and Make = ?");
    QVariantList binds{code, make};
    if (model) {
        sql += QStringLiteral(" and Model = ?");
        binds << *model;
    }
    QSqlQuery q = sqlExec(sql + QStringLiteral(" limit 1"), binds);
    return nextRow(q);
}

} // namespace

void frmSettings::cboType_Click()
{
    lstMake->clear();
    lstModel->clear();
    const QString code = classCode(cboType->currentIndex());
    if (code.isEmpty())
        return;
    listWhole(lstMake, QStringLiteral("The makes of \"%1\"").arg(cboType->currentText()), [&code] {
        QStringList makes;
        QSqlQuery q = sqlExec(QStringLiteral("select distinct Make from tbl_Models where Type = ?"), {code});
        while (nextRow(q))
            makes << q.value(0).toString();
        return makes;
    });
    lstMake->setCurrentRow(-1);
    lstMake->clearSelection();
}

void frmSettings::lstMake_Click()
{
    const QListWidgetItem* make = lstMake->currentItem();
    if (!make || !make->isSelected())
        return;
    const QString code = classCode(cboType->currentIndex());
    const QString makeText = Num::trimBlanks(make->text()).toUpper();
    listWhole(lstModel, QStringLiteral("The models of \"%1\"").arg(make->text()), [&code, &makeText] {
        QStringList models;
        QSqlQuery q = sqlExec(QStringLiteral("select Model from tbl_Models where Type = ? and Make = ?"), {code, makeText});
        while (nextRow(q))
            if (!q.value(0).isNull() && !q.value(0).toString().isEmpty())
                models << q.value(0).toString();
        return models;
    });
}

void frmSettings::cmdAddMake_Click()
{
    if (cboType->currentIndex() < 0)
        return alert("select vehicle type to add new make or model.", cboType);
    // Blank-only texts are refused as empty: they would store a make or model nobody can choose.
    const QString make = Num::trimBlanks(txtMake->text()).toUpper();
    const QString model = Num::trimBlanks(txtModel->text()).toUpper();
    if (make.isEmpty())
        return alert("Type the new vehicle make to add to the list.", txtMake);
    if (model.isEmpty())
        return alert("Type the new vehicle model to add to the list.", txtModel);
    if (listed(lstMake, make))
        return alert("this make already exist in the list.", nullptr);
    const QString code = classCode(cboType->currentIndex());
    try {
        if (stored(code, make))
            return alert("this make already exist in the list.", nullptr);
        const DiskStop::Writing writing(
            QStringLiteral("the make '%1' (with its model '%2') was being added to the %3 makes").arg(make, model, cboType->currentText()),
            QStringLiteral("The make may be stored or not."),
            QStringLiteral("Then open Settings, Make and Model, choose %1 and look for '%2' before adding it again.")
                .arg(cboType->currentText(), make));
        appendModelRow(code, make, model);
    } catch (const TovixError& e) {
        return failure(e);
    }
    lstMake->addItem(make);
    selectEntry(lstMake, make);
    lstMake_Click();
    information("new vehicle make has been added to the list");
}

void frmSettings::cmdAddModel_Click()
{
    if (cboType->currentIndex() < 0)
        return alert("select vehicle type to add new make or model.", cboType);
    const QListWidgetItem* make = lstMake->currentItem();
    if (!make || !make->isSelected())
        return alert("select vahicle make to add new model to the list.", lstMake);
    const QString model = Num::trimBlanks(txtModel->text());
    if (listed(lstModel, model))
        return alert("this model already exist in the list.", nullptr);
    if (model.isEmpty())
        return alert("type new model to add to the list.", txtModel);
    const QString code = classCode(cboType->currentIndex());
    const QString makeText = Num::trimBlanks(make->text()).toUpper();
    try {
        if (stored(code, makeText, &model))
            return alert("this model already exist in the list.", nullptr);
        const DiskStop::Writing writing(
            QStringLiteral("the model '%1' of the make '%2' was being added").arg(model, makeText),
            QStringLiteral("The model may be stored or not."),
            QStringLiteral("Then open Settings, Make and Model, choose %1 and the make '%2', and look for '%3' before "
                           "adding it again.")
                .arg(cboType->currentText(), makeText, model));
        appendModelRow(code, makeText, model);
    } catch (const TovixError& e) {
        return failure(e);
    }
    lstModel->addItem(model);
    selectEntry(lstModel, model);
    information("new model has been added to the list");
    lstModel->setFocus();
}

void frmSettings::cmdRemoveMake_Click()
{
    if (cboType->currentIndex() < 0)
        return alert("select the vehicle type to remove make the list.", cboType);
    const QListWidgetItem* make = lstMake->currentItem();
    if (!make || !make->isSelected())
        return alert("select the vehicle make to remove make from the list.", lstMake);
    if (Dialogs::message(QStringLiteral("you will loose related vehicle models also, do you want to continue ?"), {},
                         Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    int removed = 0;
    try {
        const DiskStop::Writing writing(
            QStringLiteral("the make '%1' and its models were being removed from the %2 makes").arg(make->text(), cboType->currentText()),
            QStringLiteral("The make may be removed or not."),
            QStringLiteral("Then open Settings, Make and Model, choose %1 and look for '%2': remove it again if it is "
                           "still there.")
                .arg(cboType->currentText(), make->text()));
        removed = sqlExec(QStringLiteral("delete from tbl_Models where Type = ? and Make = ?"),
                          {classCode(cboType->currentIndex()), make->text().toUpper()})
                      .numRowsAffected();
    } catch (const TovixError& e) {
        return notRemoved(e);
    }
    cboType_Click();
    if (removed > 0)
        information("selected make has been removed from the list.");
    else
        notFound("the selected make is not stored under this vehicle type: nothing has been removed.");
}

void frmSettings::cmdRemoveModel_Click()
{
    if (cboType->currentIndex() < 0)
        return alert("select the vehicle type to remove make or model from the list.", cboType);
    const QListWidgetItem* make = lstMake->currentItem();
    if (!make || !make->isSelected())
        return alert("select the vehicle make to remove model from the list.", lstMake);
    const QListWidgetItem* model = lstModel->currentItem();
    if (!model || !model->isSelected())
        return alert("select the vehicle model to remove from the list.", lstModel);
    int removed = 0;
    try {
        const DiskStop::Writing writing(
            QStringLiteral("the model '%1' of the make '%2' was being removed").arg(model->text(), make->text()),
            QStringLiteral("The model may be removed or not."),
            QStringLiteral("Then open Settings, Make and Model, choose %1 and the make '%2', and look for '%3': remove it "
                           "again if it is still there.")
                .arg(cboType->currentText(), make->text(), model->text()));
        removed = sqlExec(QStringLiteral("delete from tbl_Models where Type = ? and Make = ? and Model = ?"),
                          {classCode(cboType->currentIndex()), make->text().toUpper(), model->text()})
                      .numRowsAffected();
    } catch (const TovixError& e) {
        return notRemoved(e);
    }
    lstMake_Click();
    if (removed > 0)
        information("selected model has been removed from the list.");
    else
        notFound("the selected model is not stored for this make: nothing has been removed.");
}
