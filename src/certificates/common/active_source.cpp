#include "certificates/common/active_source.h"

#include "session/app_state.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/vehicle_lists.h"

QString ActiveSource::fuelShown() const
{
    // A bi-fuel test is its tag ("PET - LPG") from either window, so that its first print and every
    // reprint name both fuels, as both fuels' readings print.
    if (source.biFuel && !source.biFuelTag.isEmpty())
        return source.biFuelTag;
    return source.fuel;
}

QString ActiveSource::monthShown() const
{
    const QStringList months = VehicleLists::months();
    const QString m = months.value(source.monthIndex, months.value(0));
    return form == 2 && source.monthIndex == 0 ? QString() : m;
}

std::optional<ActiveSource> ActiveCertificateSource()
{
    switch (app().ActiveRecordForm) {
    case 1:
        if (frmNew* w = frmNew::loaded())
            return ActiveSource{1, w->certificateSource()};
        break;
    case 2:
        if (frmOpen* w = frmOpen::loaded())
            return ActiveSource{2, w->certificateSource()};
        break;
    default: break;
    }
    return std::nullopt;
}
