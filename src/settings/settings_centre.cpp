// The Centre Details page: the centre row in nine boxes, edited and saved.
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"

#include "session/centre.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/disk_stop.h"
#include "platform/numbers.h"
#include "platform/tovix_error.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
const char* const EmptyMessages[] = {"enter PUC Centre name.", "enter Address1.",   "enter Address2.",
                                     "enter Address3.",        "enter Phone No.",   "enter Label Code.",
                                     "enter Station Code.",    "enter Licence no.", "enter Licence validity."};
}

// The boxes show the centre row only once it has been read whole: until then they stay empty
// and locked, and neither Edit nor Save is offered, so that no box left empty by a failed read is
// ever written over the stored row. A failure is the caller's to tell.
void frmSettings::showCentreRow()
{
    m_centreRead = false;
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    for (QLineEdit* b : Text2) {
        b->clear();
        b->setEnabled(false);
    }
    QStringList values;
    {
        QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Centre"));
        if (!nextRow(q))
            throw TovixError(ErrorNo::NoCurrentRecord, QString::fromLatin1(NoCentreRowText));
        for (int i = 0; i < int(Text2.size()); ++i)
            values << q.value(i).toString();
    }
    for (int i = 0; i < int(Text2.size()); ++i)
        Text2[i]->setText(values[i]);
    m_centreRead = true;
    cmdEdit->setEnabled(true);
}

void frmSettings::cmdEdit_Click()
{
    if (!m_centreRead)
        return;
    for (QLineEdit* b : Text2)
        b->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
}

void frmSettings::cmdSave_Click()
{
    if (!m_centreRead)
        return;
    QStringList values;
    for (int i = 0; i < int(Text2.size()); ++i) {
        const QString value = Num::trimBlanks(Text2[i]->text());
        if (value.isEmpty()) {
            Dialogs::message(QString::fromLatin1(EmptyMessages[i]), QStringLiteral("Alert message"),
                             Dialogs::Icon::Critical);
            Text2[i]->setFocus();
            return;
        }
        values << value;
    }
    // The row first; only a row that was written changes what the program uses. Every centre
    // variable follows the row, the licence validity too, so that what is printed next in this
    // run carries what was saved.
    try {
        const DiskStop::Writing writing(
            QStringLiteral("the centre details were being stored"),
            QStringLiteral("The centre details may be the new ones or those before."),
            QStringLiteral("Then open Settings, Centre Details, and check them before printing a certificate."));
        WriteCentreRow(values);
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r,"), e.description,
                       QStringLiteral("Saving Data"));
        return;
    }
    ApplyCentreRow(values);
    Dialogs::message(QStringLiteral("Your data has been saved."));
    for (QLineEdit* b : Text2)
        b->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
}
