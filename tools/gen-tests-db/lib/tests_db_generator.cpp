/*
 * Appends generated emission tests to the tbl_Details table of an SQLite database and can draw a
 * photograph for each. runGenTestsDbCommand parses the command line into TestsDbOptions and calls
 * generateTestsDatabase. That function opens its own connection, reads the existing pass and fail
 * counts so both certificate series continue, and settles the centre's codes with centreCodes. It
 * then inserts every row through one prepared statement inside one transaction. Readings come from
 * a generator seeded once with opts.seed, and owner and vehicle details from a second generator
 * reseeded per vehicle, so a vehicle tested again keeps its details; photographs follow the
 * commit.
 */
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/tovix_error.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTime>
#include <array>

namespace {

// One vehicle category of the mix. The generator checks vehicleType for "Before" or "less" to date
// the vehicle before 2000, and for a leading '2' to charge the two-wheeler fee. It compares fuel
// with "Petrol" to choose which hydrocarbon columns are filled.
struct VehicleKind
{
    // Empty for the three- and four-wheeler categories; stored as it is in EngineType.
    const char* engineType;
    const char* vehicleType;
    const char* make;
    std::array<const char*, 3> models;
    const char* fuel;
};

// A centre's mix: mostly two-wheelers, then cars, three-wheelers on gas, a few old vehicles.
const std::array<VehicleKind, 12> Kinds = {{
    {"4 Stroke", "2W Mfg After 31st Mar 2000", "HERO", {"SPLENDOR PLUS", "PASSION PRO", "GLAMOUR"}, "Petrol"},
    {"4 Stroke", "2W Mfg After 31st Mar 2000", "HONDA", {"ACTIVA", "SHINE", "DIO"}, "Petrol"},
    {"4 Stroke", "2W Mfg After 31st Mar 2000", "BAJAJ", {"PULSAR 150", "PLATINA", "DISCOVER"}, "Petrol"},
    {"4 Stroke", "2W Mfg After 31st Mar 2000", "TVS", {"JUPITER", "APACHE RTR 160", "XL 100"}, "Petrol"},
    {"2 Stroke", "2W Mfg On/Before 31st Mar 2000", "BAJAJ", {"CHETAK", "CHETAK", "CHETAK"}, "Petrol"},
    {"", "3W Mfg After 31st Mar 2000", "BAJAJ", {"RE COMPACT", "MAXIMA", "RE 4S"}, "LPG"},
    {"", "3W Mfg After 31st Mar 2000", "PIAGGIO", {"APE CITY", "APE XTRA", "APE AUTO DX"}, "CNG"},
    {"", "4W B S | | & Above", "MARUTI SUZUKI", {"ALTO 800", "DZIRE", "BALENO"}, "Petrol"},
    {"", "4W B S | | & Above", "HYUNDAI", {"I10", "I20", "CRETA"}, "Petrol"},
    {"", "4W B S | | & Above", "HONDA", {"CITY", "AMAZE", "JAZZ"}, "Petrol"},
    {"", "4W less than B S | |", "MAHINDRA", {"BOLERO", "SCORPIO", "THAR"}, "Petrol"},
    {"", "4W B S | | & Above", "HYUNDAI", {"SANTRO", "VERNA", "I10"}, "PET - LPG"},
}};

// The draws index these arrays with bounded(16), bounded(12), bounded(8) and bounded(6), so
// resizing an array needs the matching bound changed too.
const std::array<const char*, 16> FirstNames = {"AMIT", "SUBRATA", "RINA", "PRIYA", "RAJESH", "SUNIL",
                                                "ANJALI", "DEBASISH", "KAVITA", "MOHAN", "SOUMYA", "ARUN",
                                                "NEHA", "PARTHA", "LATA", "VIKRAM"};
const std::array<const char*, 12> LastNames = {"DAS", "GHOSH", "SHARMA", "BANERJEE", "KUMAR", "SINGH",
                                               "MUKHERJEE", "PATEL", "ROY", "NAIR", "SEN", "GUPTA"};
const std::array<const char*, 8> Streets = {"STATION ROAD", "G T ROAD", "LAKE TOWN", "PARK STREET",
                                            "MG ROAD", "SALT LAKE", "BEHALA", "DUM DUM"};
const std::array<const char*, 6> Towns = {"KOLKATA", "HOWRAH", "DURGAPUR", "SILIGURI", "ASANSOL", "BARASAT"};

// The count of entries in columnNames, in values and in bound parameters; the Q_ASSERT that
// compares it with columnNames is checked only in debug builds.
const int Columns = 42; // ordinals 0 to 40 and 89

// Fixed notation with two decimals, e.g. 8.5 gives "8.50".
QString two(double v)
{
    return QString::number(v, 'f', 2);
}

// The centre whose tests these are. When the database's centre row already names its codes, the
// tests are numbered with those; otherwise the row (or a new one, when there is none) gets a
// made-up centre with the codes of opts. Returns the label and station codes to number with.
std::pair<QString, QString> centreCodes(QSqlDatabase db, const TestsDbOptions& opts)
{
    // Only the first centre row by rowid is read or changed; any later rows are left unchanged.
    QSqlQuery q = sqlExec(db, QStringLiteral("select rowid, LabelCode, StationCode from tbl_Centre order by rowid limit 1"));
    QVariant rowId;
    if (q.next()) {
        rowId = q.value(0);
        const QString label = q.value(1).toString(), station = q.value(2).toString();
        // Both codes must be non-empty to be kept; a row holding only one of them is overwritten
        // with the made-up centre, including the code it had.
        if (!label.isEmpty() && !station.isEmpty())
            return {label, station};
    }
    // Releases the select before the update or insert on the same connection.
    q.finish();
    // The licence number is "PUC017" for the default station code, cut to at most ten characters,
    // and the licence runs one year past the last test date, so every generated test falls inside
    // it.
    const QVariantList values = {
        QStringLiteral("GREEN AIR PUC CENTRE"),
        QStringLiteral("12, G T ROAD"),
        QStringLiteral("HOWRAH"),
        QStringLiteral("WEST BENGAL 711101"),
        QStringLiteral("033-26410000"),
        opts.labelCode,
        opts.stationCode,
        (QStringLiteral("PUC") + opts.stationCode).left(10),
        Dates::toText(opts.lastDate.addYears(1), QStringLiteral("dd/MM/yyyy")),
    };
    const QString columns = QStringLiteral("\"Name\", \"Address1\", \"Address2\", \"Address3\", \"PhoneNo\", "
                                           "\"LabelCode\", \"StationCode\", \"LicenceNo\", \"LicenceValidity\"");
    // rowId is valid only when a row existed; the update uses SQLite's row-value form to set all
    // nine columns at once, with the rowid bound last.
    if (rowId.isValid()) {
        QVariantList binds = values;
        binds << rowId;
        sqlExec(db, QStringLiteral("update tbl_Centre set (%1) = (?, ?, ?, ?, ?, ?, ?, ?, ?) where rowid = ?").arg(columns), binds);
    } else {
        sqlExec(db, QStringLiteral("insert into tbl_Centre (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columns), values);
    }
    return {opts.labelCode, opts.stationCode};
}

// Fills the half-open box [x0,x1) by [y0,y1) pixel by pixel, without clipping, so callers keep it
// inside the image.
void fillRect(QImage& image, int x0, int y0, int x1, int y1, QRgb colour)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            image.setPixel(x, y, colour);
}

// A few small photographs of a vehicle on a road (JPEG, about a kilobyte each), told apart by the
// vehicle's colour.
QList<QByteArray> photoVariants()
{
    // One variant per colour, six in all; writePhotos picks one by rowid modulo this count.
    const std::array<QRgb, 6> bodies = {qRgb(180, 30, 30), qRgb(30, 60, 160), qRgb(230, 230, 230),
                                        qRgb(40, 40, 40), qRgb(200, 170, 20), qRgb(30, 130, 60)};
    QList<QByteArray> out;
    for (const QRgb body : bodies) {
        // Each image is 160 by 120; later rectangles paint over earlier ones, so sky and road come
        // first and the vehicle is drawn on top.
        QImage image(160, 120, QImage::Format_RGB32);
        fillRect(image, 0, 0, 160, 75, qRgb(150, 190, 225));   // sky
        fillRect(image, 0, 75, 160, 120, qRgb(95, 95, 100));   // road
        fillRect(image, 35, 50, 125, 88, body);                // body
        fillRect(image, 55, 36, 105, 52, body);                // cabin
        fillRect(image, 60, 40, 100, 50, qRgb(170, 210, 235)); // windows
        fillRect(image, 45, 84, 63, 100, qRgb(20, 20, 20));    // wheels
        fillRect(image, 97, 84, 115, 100, qRgb(20, 20, 20));
        fillRect(image, 66, 76, 94, 84, qRgb(250, 250, 250));  // number plate
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Quality 70. A failed or empty encoding, for instance when no JPEG writer is available,
        // throws instead of leaving empty files.
        if (!image.save(&buffer, "JPG", 70) || jpeg.isEmpty())
            throw TovixError(ErrorNo::InvalidPicture, QStringLiteral("Cannot encode a JPEG photograph."));
        out << jpeg;
    }
    return out;
}

// A photograph for every test stored after afterRowId, in the folder "Picture" beside the
// database, named as the test's Picture column says. A file already there is left as it is.
void writePhotos(QSqlDatabase db, const QString& databasePath, qint64 afterRowId)
{
    // Relative to the database's own folder, not the working directory.
    const QString folder = QFileInfo(databasePath).absolutePath() + QStringLiteral("/Picture");
    if (!QDir().mkpath(folder))
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Cannot create the folder ") + folder);
    const QList<QByteArray> variants = photoVariants();
    // afterRowId is the highest rowid before this run, 0 for an empty table, so only the new rows
    // get pictures.
    QSqlQuery q = sqlExec(db, QStringLiteral("select rowid, Picture from tbl_Details where rowid > ? order by rowid"), {afterRowId});
    while (q.next()) {
        const QString name = q.value(1).toString();
        // Names that are empty or hold a path separator are skipped, so no file is written outside
        // the folder.
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
            continue;
        QFile f(folder + u'/' + name);
        if (f.exists())
            continue;
        // Example: rowid 13 gives variant 13 % 6 = 1, the blue vehicle.
        const QByteArray& jpeg = variants[int(q.value(0).toLongLong() % variants.size())];
        // NewOnly also refuses a file that exists by now; a short write throws PathFileAccess with
        // the file's path.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(jpeg) != jpeg.size())
            throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Cannot write the photograph ") + f.fileName());
    }
}

} // namespace

// Splits v in mixed radix: 98 districts, then two letters of 26 each, then four digits. Example: v
// = 0 gives "WB01AA0000"; v = 99 gives district 2 and first letter B, "WB02BA0000". Results are
// distinct for v below 98·26·26·10000 = 662480000, after which the digits wrap.
QString generatedVehicleNumber(qint64 v)
{
    const int district = int(v % 98) + 1;
    const char a = char('A' + (v / 98) % 26);
    const char b = char('A' + (v / (98 * 26)) % 26);
    const qint64 digits = (v / (98 * 26 * 26)) % 10000;
    return QStringLiteral("WB%1%2%3%4")
        .arg(district, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(a))
        .arg(QLatin1Char(b))
        .arg(digits, 4, 10, QLatin1Char('0'));
}

TestsDbResult generateTestsDatabase(const QString& path, const TestsDbOptions& opts)
{
    // Started before the file may be created, so the reported time includes the creation.
    QElapsedTimer timer;
    timer.start();
    // An existing file is appended to; only a missing one is created.
    if (!QFileInfo::exists(path))
        Database::createFromShipped(path);

    // The name includes the path, so different paths get different connections.
    const QString connection = QStringLiteral("tovix-gen-") + path;
    TestsDbResult result;
    QString failure;
    {
        // The handle lives only in this block, so it is gone before removeDatabase, as Qt needs
        // for the connection to be removed cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            // Errors are caught and kept in failure, so the connection is closed and removed
            // before the error is thrown again.
            try {
                // Bulk load: no journal, no syncing, a large cache; WAL again at the end.
                sqlExec(db, QStringLiteral("PRAGMA journal_mode=OFF"));
                sqlExec(db, QStringLiteral("PRAGMA synchronous=OFF"));
                // A negative cache_size counts KiB, here 131072 KiB.
                sqlExec(db, QStringLiteral("PRAGMA cache_size=-131072"));

                // Continue the series of a database that already holds tests.
                qint64 passSerial = 0, failSerial = 0, lastRowId = 0;
                {
                    // On an empty table sum and max are NULL and read as 0, so both series start
                    // at 1 and lastRowId is 0. Example: 10 rows with 9 PASS give passSerial 9 and
                    // failSerial 1, so the next pass is serial 10.
                    QSqlQuery q = sqlExec(db, QStringLiteral("select count(*), sum(Result = 'PASS'), max(rowid) from tbl_Details"));
                    if (q.next()) {
                        passSerial = q.value(1).toLongLong();
                        failSerial = q.value(0).toLongLong() - passSerial;
                        lastRowId = q.value(2).toLongLong();
                    }
                }

                // The order must match the indices filled below, since values[c] is bound to
                // column c.
                const QStringList columnNames = {
                    "PUCCNo", "Name", "Address1", "Address2", "Address3", "TestDate", "TestTime", "CerNo",
                    "VehicleNo", "DateOfMfg", "EngineType", "VehicleType", "Make", "Model", "Fuel", "Catalyst",
                    "EngineNo", "ChassisNo", "SpeedoReading", "Picture", "RegCO", "RegHC", "RegRHC/NMHC",
                    "COCorrect", "HC", "NM/RHC", "CO2", "O2", "NOx", "CO", "RPM", "OilTemp", "SensorTemp",
                    "Pressure", "Lambda", "AFR", "PEF", "Result", "Fee", "Month", "COCorrectFlag", "MobileNo"};
                Q_ASSERT(columnNames.size() == Columns);
                QStringList quoted, placeholders;
                for (const QString& c : columnNames) {
                    quoted << QLatin1Char('"') + c + QLatin1Char('"');
                    placeholders << QStringLiteral("?");
                }
                QSqlQuery insert(db);
                // Prepared once and rebound for every row.
                if (!insert.prepare(QStringLiteral("insert into tbl_Details (%1) values (%2)")
                                        .arg(quoted.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))))
                    throw TovixError(ErrorNo::DatabaseFailure, insert.lastError().text());

                // All rows and the centre row go in one transaction; a throw before the commit
                // reaches the catch, which rolls back.
                if (!db.transaction())
                    throw TovixError(ErrorNo::DatabaseFailure, db.lastError().text());
                // Called inside the transaction, so the centre row change is committed or rolled
                // back with the tests.
                const auto [labelCode, stationCode] = centreCodes(db, opts);
                QRandomGenerator rng(opts.seed);
                // The vehicle pool: with the defaults 1000000 / 3 = 333333 vehicles. It is at
                // least 1, and a testsPerVehicle of 0 or less counts as 1.
                const qint64 pool = std::max<qint64>(1, opts.rows / std::max(1, opts.testsPerVehicle));
                // Days in the inclusive range; the defaults give 3653.
                const qint64 days = std::max<qint64>(1, opts.firstDate.daysTo(opts.lastDate) + 1);
                QVariantList values(Columns);

                for (qint64 i = 0; i < opts.rows; ++i) {
                    // About 88 tests in 100 pass.
                    const bool pass = rng.bounded(100) < 88;
                    // Passed and failed tests are numbered in separate series.
                    const qint64 serial = pass ? ++passSerial : ++failSerial;
                    // A million serials per station code: later ones go on under the next code.
                    const QString station = serial <= 999999
                        ? stationCode
                        : stationCode + QString::number(serial / 1000000);
                    // Example: serial 999999 gives station "017" and "999999"; serial 1000000
                    // gives "0171" and "000000"; serial 2000005 gives "0172" and "000005".
                    const QString serialText = Num::zeroPad(serial % 1000000, 6);
                    // Failed certificates carry a leading F: "AB017000042" for a pass,
                    // "FAB017000042" for a fail.
                    const QString pucc = (pass ? QString() : QStringLiteral("F")) + labelCode + station + serialText;

                    // Vehicles are drawn uniformly, so each is tested about testsPerVehicle times,
                    // some more and some never.
                    const qint64 v = qint64(rng.bounded(quint64(pool)));
                    // Reseeded for every row from v and the seed, so the vrng draws below repeat
                    // for the same vehicle. Their order must stay as it is, or every vehicle's
                    // details change.
                    QRandomGenerator vrng(quint32(v * 2654435761u) ^ opts.seed);
                    const VehicleKind& kind = Kinds[vrng.bounded(int(Kinds.size()))];
                    const QByteArray type(kind.vehicleType);
                    // Old categories get years 1990 to 1999, the others 2001 to 2022.
                    const int year = type.contains("Before") || type.contains("less")
                        ? 1990 + vrng.bounded(10)
                        : 2001 + vrng.bounded(22);
                    // Dates rise with i and spread rows evenly over the range: with the defaults,
                    // row 500000 of 1000000 lands 500000·3653/1000000 = 1826 days after the first
                    // date.
                    const QDate date = opts.firstDate.addDays(i * days / opts.rows);
                    // Between 09:00 and 18:59.
                    const QTime time(9 + rng.bounded(10), rng.bounded(60));
                    const bool petrol = QByteArray(kind.fuel) == "Petrol";
                    // Passing CO runs from 0.05 to 3.04 and failing CO from 3.60 to 7.59, so the
                    // two ranges never overlap.
                    const double co = pass ? 0.05 + rng.bounded(300) / 100.0 : 3.6 + rng.bounded(400) / 100.0;
                    // About one test in four uses the corrected CO.
                    const bool corrector = rng.bounded(4) == 0;

                    values[0] = pucc;
                    values[1] = QStringLiteral("%1 %2").arg(QLatin1String(FirstNames[vrng.bounded(16)]),
                                                            QLatin1String(LastNames[vrng.bounded(12)]));
                    values[2] = QStringLiteral("%1, %2").arg(1 + vrng.bounded(200)).arg(QLatin1String(Streets[vrng.bounded(8)]));
                    values[3] = QLatin1String(Towns[vrng.bounded(6)]);
                    values[4] = vrng.bounded(3) == 0 ? QStringLiteral("-") : QStringLiteral("WEST BENGAL");
                    values[5] = Dates::toIso(date);
                    values[6] = Dates::toText(time, QStringLiteral("hh:mm AP"));
                    // Failed tests get CerNo 0; passed ones get 100000 plus serial modulo 900000,
                    // always six digits.
                    values[7] = pass ? double(100000 + serial % 900000) : 0.0;
                    values[8] = generatedVehicleNumber(v);
                    values[9] = QString::number(year);
                    values[10] = QLatin1String(kind.engineType);
                    values[11] = QLatin1String(kind.vehicleType);
                    values[12] = QLatin1String(kind.make);
                    values[13] = QLatin1String(kind.models[vrng.bounded(3)]);
                    values[14] = QLatin1String(kind.fuel);
                    values[15] = year > 2000 ? QStringLiteral("YES") : QStringLiteral("NO");
                    values[16] = QStringLiteral("E%1").arg(vrng.generate() % 100000000, 8, 10, QLatin1Char('0'));
                    values[17] = QStringLiteral("MA%1").arg(vrng.generate() % 1000000000, 9, 10, QLatin1Char('0'));
                    values[18] = QString::number(1000 + rng.bounded(90000));
                    // e.g. "P42.qzp"; writePhotos writes the photograph under this name.
                    values[19] = QStringLiteral("%1%2.qzp").arg(QChar(pass ? u'P' : u'F')).arg(serial % 1000000);
                    values[20] = year > 2000 ? QStringLiteral("3.5") : QStringLiteral("4.5");
                    // Petrol vehicles get a limit in RegHC and a reading in HC; the others get
                    // RegRHC/NMHC and NM/RHC, with NULL or "--" in the columns left unused.
                    values[21] = petrol ? QVariant(QStringLiteral("6000")) : QVariant();
                    values[22] = petrol ? QVariant() : QVariant(QStringLiteral("5000"));
                    values[23] = QStringLiteral("----");
                    values[24] = petrol ? QString::number(100 + rng.bounded(4000)) : QStringLiteral("--");
                    values[25] = petrol ? QStringLiteral("--") : QString::number(100 + rng.bounded(4000));
                    values[26] = two(8 + rng.bounded(700) / 100.0);
                    values[27] = two(0.5 + rng.bounded(500) / 100.0);
                    values[28] = QStringLiteral("--");
                    values[29] = two(co);
                    values[30] = QString::number(700 + rng.bounded(800));
                    values[31] = QString::number(60 + rng.bounded(40));
                    values[32] = QStringLiteral("--");
                    values[33] = QStringLiteral("--");
                    values[34] = QString::number(0.9 + rng.bounded(200) / 1000.0, 'f', 3);
                    values[35] = QString::number(13 + rng.bounded(300) / 100.0, 'f', 2);
                    values[36] = QStringLiteral("0.5");
                    values[37] = pass ? QStringLiteral("PASS") : QStringLiteral("FAIL");
                    // 60 for categories whose type starts with '2', otherwise 100.
                    values[38] = double(kind.vehicleType[0] == '2' ? 60 : 100);
                    // 0 to 12, fixed per vehicle.
                    values[39] = vrng.bounded(13);
                    values[40] = corrector ? QStringLiteral("True") : QStringLiteral("False");
                    // With the corrector, the CO reading moves to COCorrect and CO gets "----".
                    if (corrector)
                        std::swap(values[23], values[29]);
                    // Ranges from +917000000000 to +919999999998.
                    values[41] = QStringLiteral("+91%1").arg(7000000000ll + qint64(vrng.generate() % 2999999999u));

                    // All 42 are rebound on every row because values is reused.
                    for (int c = 0; c < Columns; ++c)
                        insert.bindValue(c, values[c]);
                    if (!insert.exec())
                        throw TovixError(ErrorNo::DatabaseFailure, insert.lastError().text());
                }
                // Rows are committed before any photograph is written, so a failure while writing
                // photographs leaves the rows in place.
                if (!db.commit())
                    throw TovixError(ErrorNo::DatabaseFailure, db.lastError().text());
                insert.finish();
                if (opts.photos)
                    writePhotos(db, path, lastRowId);
                // No ANALYZE: a centre's database has no statistics, so neither has this one.
                sqlExec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
                // Set only when everything above succeeded.
                result.rows = opts.rows;
            } catch (const TovixError& e) {
                db.rollback();
                // An empty description becomes a generic message, so failure is never empty and is
                // thrown again below.
                failure = e.description.isEmpty() ? QStringLiteral("generation failed") : e.description;
            }
            db.close();
        }
    }
    // Removed whether generation succeeded or not.
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw TovixError(ErrorNo::DatabaseFailure, failure);
    // Covers creation, insertion and photographs.
    result.milliseconds = timer.elapsed();
    return result;
}

QString genTestsDbUsage()
{
    return QStringLiteral(
        "usage: tovix-gen-tests-db [--photos] PATH [ROWS] [SEED]\n"
        "Appends ROWS (default 1000000) generated tests to the database at PATH, creating it\n"
        "when missing, and prints how long it took. SEED (default 1) picks another set of tests.\n"
        "A centre row without label and station codes is filled with a made-up centre whose\n"
        "codes (AB, 017) begin the certificate numbers; codes already there are used instead.\n"
        "  --photos  also write a small photograph (JPEG, about 2 KB; 4 KB on disk) for every\n"
        "            generated test into the folder Picture beside PATH, so that the tests\n"
        "            open complete\n"
        "  --help    print this and exit\n");
}

int runGenTestsDbCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TestsDbOptions opts;
    QStringList positional;
    // --help or -h anywhere wins over every other argument, unknown options included, and exits
    // with 0.
    for (const QString& a : args) {
        if (a == u"--help" || a == u"-h") {
            out << genTestsDbUsage();
            return 0;
        }
    }
    for (const QString& a : args) {
        if (a == u"--photos") {
            opts.photos = true;
        } else if (a.startsWith(u'-')) {
            err << "unknown option: " << a << "\n" << genTestsDbUsage();
            return 2;
        } else {
            positional << a;
        }
    }
    // One to three positionals: path, rows, seed.
    if (positional.isEmpty() || positional.size() > 3) {
        err << genTestsDbUsage();
        return 2;
    }
    bool ok = true;
    // When ROWS is omitted the default stays and ok stays true.
    if (positional.size() > 1)
        opts.rows = positional[1].toLongLong(&ok);
    // Refuses zero, negatives and anything that is not a number.
    if (!ok || opts.rows <= 0) {
        err << "ROWS must be a positive number\n" << genTestsDbUsage();
        return 2;
    }
    if (positional.size() > 2)
        opts.seed = positional[2].toUInt(&ok);
    if (!ok) {
        err << "SEED must be a number from 0 to 4294967295\n" << genTestsDbUsage();
        return 2;
    }
    try {
        const TestsDbResult r = generateTestsDatabase(positional[0], opts);
        out << r.rows << " tests written to " << positional[0] << " in " << r.milliseconds << " ms\n";
    } catch (const TovixError& e) {
        err << "Error " << e.number << ": " << e.description << "\n";
        return 1;
    }
    return 0;
}
