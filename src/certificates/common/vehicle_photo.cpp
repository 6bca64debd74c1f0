/*
 * Chooses the photograph file for a certificate and loads it into the image control: the Picture
 * value of the tbl_Details row with that PUCCNo when it qualifies, else the path from PhotoFiles'
 * naming rule.
 */
#include "certificates/common/vehicle_photo.h"

#include "inspection/photo_files.h"
#include "platform/database.h"

void LoadVehiclePhoto(const QString& letter, const QString& certificateNo, Report::Control& image)
{
    const bool passed = letter == u"P";
    QString path = PhotoFiles::pathFor(certificateNo, passed);
    QSqlQuery q = sqlExec(QStringLiteral("select Picture from tbl_Details where PUCCNo = ?"),
                          {certificateNo});
    if (nextRow(q)) {
        const QString stored = q.value(0).toString();
        // Only a bare file name inside the "Picture" folder counts; anything else takes the rule.
        const bool bare = !stored.contains(u'/') && !stored.contains(u'\\');
        // A stored name for the other result, such as one starting with F on a passed test, also
        // falls back to the rule's path.
        if (!stored.isEmpty() && bare && stored.startsWith(passed ? u'P' : u'F'))
            path = PhotoFiles::path(stored);
    }
    image.picture = PhotoFiles::load(path);
}
