/*
 * Moves the centre's details between tbl_Centre's first row and the application state.
 * ReadCentreRow gives the nine columns as text, WriteCentreRow updates that row in place, and
 * ApplyCentreRow copies a row into app()'s Centre fields.
 */
#include "session/centre.h"

#include "platform/database.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"

#include <QSqlQuery>
#include <QVariant>

QStringList ReadCentreRow()
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Centre order by rowid"));
    QStringList row;
    if (!nextRow(q))
        return row;
    // Columns are read by position from select *, so the table's first nine columns must stay in
    // the order ApplyCentreRow assigns them.
    for (int i = 0; i < 9; ++i) {
        const QVariant v = q.value(i);
        row << (v.isNull() ? QString() : v.toString());
    }
    return row;
}

void WriteCentreRow(const QStringList& values)
{
    QVariantList binds;
    // QStringList::value gives an empty string past the end, so a short list writes empty text
    // into the remaining columns.
    for (int i = 0; i < 9; ++i)
        binds << values.value(i);
    QSqlQuery q = sqlExec(QStringLiteral("update tbl_Centre set \"Name\" = ?, \"Address1\" = ?, \"Address2\" = ?, "
                                         "\"Address3\" = ?, \"PhoneNo\" = ?, \"LabelCode\" = ?, \"StationCode\" = ?, "
                                         "\"LicenceNo\" = ?, \"LicenceValidity\" = ? "
                                         "where rowid = (select min(rowid) from tbl_Centre)"),
                          binds);
    // On an empty table the subquery's min is null and no row matches, which is reported as a
    // missing current record.
    if (q.numRowsAffected() < 1)
        throw TovixError(ErrorNo::NoCurrentRecord, QString::fromLatin1(NoCentreRowText));
}

void ApplyCentreRow(const QStringList& row)
{
    App& a = app();
    a.CentreName = row.value(0);
    a.CentreAddress1 = row.value(1);
    a.CentreAddress2 = row.value(2);
    a.CentreAddress3 = row.value(3);
    a.CentrePhone = row.value(4);
    a.CentreLabelCode = row.value(5);
    a.CentreStationCode = row.value(6);
    a.CentreLicenceNo = row.value(7);
    a.CentreLicenceValidity = row.value(8);
}
