// The Gujarat, Karnataka and Tamil Nadu page-setup windows: which column each box shows, saves and
// takes its default from, Default then Save or Close, an emptied Move All box saved as 0, the
// spinners' ranges, the typing limits, the arrangement of their rows, and saved positions used by
// the next certificate.
#include "certificate_world.h"
#include "off_paper.h"

#include "certificates/common/page_setup.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/up_down.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace CertificateWorld;

namespace {

struct Window
{
    int state;
    const char* name;
    const char* table;
    int columns;
    int moveAllBox;
};

const Window GJ{7, "frmGJPrintSetup", "tbl_GJAlignments", 124, 34};
const Window KA{12, "frmKAPrintSetup", "tbl_KAAlignments", 100, 48};
const Window TN{23, "frmTNprintsetup", "tbl_TNAlignments", 100, 46};

const Window& windowNamed(const QString& name)
{
    for (const Window* w : {&GJ, &KA, &TN})
        if (name == QLatin1String(w->name))
            return *w;
    qFatal("no window %s", qPrintable(name));
}

// Box i's column and its default's column, as each table places them.
std::pair<int, int> columnsOf(const Window& w, int i)
{
    if (&w == &GJ)
        return {i, i + 62};
    if (&w == &KA) {
        if (i <= 33)
            return {i, i + 36};
        if (i <= 35)
            return {i + 36, i + 36}; // the fee's place has no default of its own
        if (i <= 47)
            return {i + 38, i + 50};
        return {i - 14, i + 50};
    }
    if (i <= 35)
        return {i, i + 36};
    if (i <= 45)
        return {i + 36, i + 52};
    return {i + 40, i + 52};
}

int boxCount(const Window& w)
{
    return &w == &GJ ? 62 : &w == &KA ? 50 : 48;
}

// Column c holds 3000 + c.
void writeFixtureRow(const Window& w)
{
    QVariantList v;
    for (int c = 0; c < w.columns; ++c)
        v << QVariant(3000.0 + c);
    setAlignmentRow(w.table, v);
}

QVariantList storedRow(const Window& w)
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from ") + QString::fromLatin1(w.table));
    QVariantList out;
    if (q.next())
        for (int c = 0; c < w.columns; ++c)
            out << q.value(c);
    return out;
}

void eachWindow()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Gujarat") << "frmGJPrintSetup";
    QTest::newRow("Karnataka") << "frmKAPrintSetup";
    QTest::newRow("Tamil Nadu") << "frmTNprintsetup";
}

// The row of the grid a widget stands in, and the texts of the labels in the row above it.
QString headingsAbove(QWidget* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->parentWidget()->layout());
    if (!grid)
        return {};
    int row = -1, col, rs, cs;
    grid->getItemPosition(grid->indexOf(box), &row, &col, &rs, &cs);
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QLayoutItem* item = grid->itemAtPosition(row - 1, c))
            if (auto* l = qobject_cast<QLabel*>(item->widget()))
                out << l->text();
    return out.join(u' ');
}

} // namespace

class TestStationeryPageSetup : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;
    QMap<QString, QVariantList> shipped; // the rows as the database file delivers them

    QVariantList shippedRow(const Window& w) { return shipped.value(QString::fromLatin1(w.name)); }

    PageSetupDialog* open(const Window& w)
    {
        app().StateIndex = w.state;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // a window closed before
        fx.click("btnPageSetup");
        return fx.mw->findChild<PageSetupDialog*>(QString::fromLatin1(w.name));
    }

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        setCentre();
        fx.env->setSettings({{"WITHLABEL", "True"}, {"Valid", "6 Months"}});
        for (const Window* w : {&GJ, &KA, &TN})
            shipped[QString::fromLatin1(w->name)] = storedRow(*w);
    }
    void cleanup() { QVERIFY(fx.finish()); }

    void loadShowsEachColumn_data() { eachWindow(); }

    // Every box shows its own column; the window opens on Properties with Save disabled. The
    // shipped row opens without a message.
    void loadShowsEachColumn()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        PageSetupDialog* shipped = open(w);
        QVERIFY(fx.script->shown().isEmpty());
        QCOMPARE(shipped->Text1.size(), boxCount(w));
        shipped->cmdClose->click();

        writeFixtureRow(w);
        PageSetupDialog* d = open(w);
        for (int i = 0; i < boxCount(w); ++i)
            QCOMPARE(d->Text1[i]->text(), QString::number(3000 + columnsOf(w, i).first));
        QCOMPARE(d->SSTab1->currentIndex(), 0);
        QVERIFY(!d->cmdSave->isEnabled());
        d->cmdClose->click();
        QVERIFY(!app().Flags.OpenFlagPageSetup);
    }

    void defaultThenSaveOrClose_data() { eachWindow(); }

    // Default fills every box from its default column; Close keeps the row; Default then Save
    // writes the defaults into the current columns and changes nothing else.
    void defaultThenSaveOrClose()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        writeFixtureRow(w);
        const QVariantList before = storedRow(w);
        PageSetupDialog* d = open(w);
        d->SSTab1->setCurrentIndex(1);
        d->cmdDefault->click();
        QVERIFY(d->cmdSave->isEnabled());
        for (int i = 0; i < boxCount(w); ++i)
            QCOMPARE(d->Text1[i]->text(), QString::number(3000 + columnsOf(w, i).second));
        d->cmdClose->click();
        QCOMPARE(storedRow(w), before);

        d = open(w);
        d->cmdDefault->click();
        fx.script->answerOk();
        d->cmdSave->click();
        QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
        QVERIFY(!d->cmdSave->isEnabled());
        QVariantList expected = before;
        for (int i = 0; i < boxCount(w); ++i) {
            const auto [column, defaultColumn] = columnsOf(w, i);
            expected[column] = 3000.0 + defaultColumn;
        }
        const QVariantList after = storedRow(w);
        for (int c = 0; c < w.columns; ++c)
            QCOMPARE(after[c].toDouble(), expected[c].toDouble());
        d->cmdClose->click();
    }

    void emptyMoveAllSavesZero_data() { eachWindow(); }

    // A Move All box emptied by the numeric check is stored as the number 0, like every box.
    void emptyMoveAllSavesZero()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        PageSetupDialog* d = open(w);
        d->Text1[w.moveAllBox]->setText(QStringLiteral("x"));
        QCOMPARE(d->Text1[w.moveAllBox]->text(), QString());
        fx.script->answerOk();
        d->cmdSave->click();
        QCOMPARE(fx.script->shown().size(), 1);
        const int column = columnsOf(w, w.moveAllBox).first;
        QSqlQuery q = sqlExec(QStringLiteral("select * from ") + QString::fromLatin1(w.table));
        QVERIFY(q.next());
        QCOMPARE(q.value(column).toDouble(), 0.0);
        QVERIFY(!q.isNull(column));
        QSqlQuery t = sqlExec(QStringLiteral("select typeof(\"MoveAllLeft\") from ") + QString::fromLatin1(w.table));
        QVERIFY(t.next());
        QCOMPARE(t.value(0).toString(), QStringLiteral("real"));
        d->cmdClose->click();
    }

    void spinnerRanges_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::newRow("GJ Pass/Fail top") << "frmGJPrintSetup" << 29 << -4000 << 9000;
        QTest::newRow("GJ tested date top") << "frmGJPrintSetup" << 33 << 1500 << 8000;
        QTest::newRow("GJ Move All") << "frmGJPrintSetup" << 35 << -3500 << 9500;
        QTest::newRow("KA gas table top") << "frmKAPrintSetup" << 29 << -4000 << 9000;
        QTest::newRow("KA image height") << "frmKAPrintSetup" << 32 << 1000 << 3500;
        QTest::newRow("KA Move All") << "frmKAPrintSetup" << 48 << -3500 << 9500;
        QTest::newRow("TN result cell") << "frmTNprintsetup" << 40 << 0 << 11000;
        QTest::newRow("TN centre code top") << "frmTNprintsetup" << 29 << -4000 << 9000;
        QTest::newRow("TN image width") << "frmTNprintsetup" << 33 << 1500 << 4170;
        QTest::newRow("TN time left") << "frmTNprintsetup" << 24 << 0 << 9500;
        QTest::newRow("TN centre code left") << "frmTNprintsetup" << 28 << 0 << 9500;
        QTest::newRow("TN make left") << "frmTNprintsetup" << 16 << 0 << 7400;
        QTest::newRow("TN Move All") << "frmTNprintsetup" << 47 << -3500 << 9500;
    }

    // A spinner stops at either end of its range, 15 twips a click.
    void spinnerRanges()
    {
        QFETCH(QString, window);
        QFETCH(int, box);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        PageSetupDialog* d = open(windowNamed(window));
        QCOMPARE(d->Boxes[box]->minimum(), minimum);
        QCOMPARE(d->Boxes[box]->maximum(), maximum);
        QCOMPARE(d->Boxes[box]->step(), 15);
        d->Text1[box]->setText(QString::number(minimum + 10));
        d->UpDown1[box]->downButton()->click();
        QCOMPARE(d->Text1[box]->text(), QString::number(minimum));
        d->UpDown1[box]->downButton()->click();
        QCOMPARE(d->Text1[box]->text(), QString::number(minimum));
        d->Text1[box]->setText(QString::number(maximum));
        d->UpDown1[box]->upButton()->click();
        QCOMPARE(d->Text1[box]->text(), QString::number(maximum));
        d->cmdClose->click();
    }

    void shippedRowsFitTheWindows_data() { eachWindow(); }

    // The row as the database file delivers it: every box stands within its spinner's range, so
    // the first click on either arrow moves it one step from where it prints.
    void shippedRowsFitTheWindows()
    {
        QFETCH(QString, window);
        PageSetupDialog* d = open(windowNamed(window));
        QVERIFY(fx.script->shown().isEmpty());
        QStringList outside;
        for (int i = 0; i < d->Text1.size(); ++i) {
            const double v = d->Text1[i]->text().toDouble();
            if (v < d->Boxes[i]->minimum() || v > d->Boxes[i]->maximum())
                outside << QStringLiteral("box %1: %2 outside %3..%4")
                               .arg(i)
                               .arg(v)
                               .arg(d->Boxes[i]->minimum())
                               .arg(d->Boxes[i]->maximum());
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        d->cmdClose->click();
    }

    // The Tamil Nadu time as shipped (8820, where the certificate prints it): one click moves it
    // one step either way, never onto the make's column.
    void shippedTimeStepsOneClick()
    {
        PageSetupDialog* d = open(TN);
        QCOMPARE(d->Text1[24]->text(), QStringLiteral("8820"));
        d->UpDown1[24]->upButton()->click();
        QCOMPARE(d->Text1[24]->text(), QStringLiteral("8835"));
        d->UpDown1[24]->downButton()->click();
        d->UpDown1[24]->downButton()->click();
        QCOMPARE(d->Text1[24]->text(), QStringLiteral("8805"));
        d->cmdClose->click();
    }

    void typingLimits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<int>>("five");
        QTest::addColumn<QList<int>>("unlimited");
        QTest::newRow("Gujarat") << "frmGJPrintSetup"
                                 << QList<int>{28, 29, 38, 41, 42, 44, 47, 49, 51, 52, 54, 56, 58, 60}
                                 << QList<int>{32};
        QTest::newRow("Karnataka") << "frmKAPrintSetup" << QList<int>{28, 29} << QList<int>{32, 34};
        QTest::newRow("Tamil Nadu") << "frmTNprintsetup" << QList<int>{28, 29} << QList<int>{32};
    }

    void typingLimits()
    {
        QFETCH(QString, window);
        QFETCH(QList<int>, five);
        QFETCH(QList<int>, unlimited);
        PageSetupDialog* d = open(windowNamed(window));
        for (int i = 0; i < d->Text1.size(); ++i) {
            const bool oddUpTo27 = i % 2 == 1 && i <= 27;
            const int expected = unlimited.contains(i) ? 0 : oddUpTo27 || five.contains(i) ? 5 : 4;
            QCOMPARE(d->Layout.boxes[size_t(i)].typingLimit, expected);
        }
        d->cmdClose->click();
    }

    // Karnataka hides the fee row and shows the result cells without letting them change; Gujarat
    // lays its result cells out in three groups side by side; Tamil Nadu's photograph size stands
    // under "Height"/"Width", its place under "Left/Right"/"Up/Down".
    void arrangement()
    {
        PageSetupDialog* ka = open(KA);
        for (int i : {34, 35})
            QVERIFY(ka->Boxes[i]->isHidden());
        auto* frame = qobject_cast<QGroupBox*>(ka->Boxes[36]->parentWidget());
        QVERIFY(frame && frame->title() == QStringLiteral("Test Result") && !frame->isEnabled());
        QCOMPARE(ka->windowTitle(), QStringLiteral("Page Setup of Karnataka Print format"));
        ka->cmdClose->click();

        // Gujarat's "Test Result" frame: three groups of four rows side by side (CO to O2, the
        // petrol cells, the LPG cells), each with its captions and its two columns of boxes.
        PageSetupDialog* gj = open(GJ);
        gj->SSTab1->setCurrentIndex(1);
        const auto at = [gj](int box) { return gj->Boxes[box]->mapTo(gj, QPoint(0, 0)); };
        auto* results = qobject_cast<QGroupBox*>(gj->Boxes[38]->parentWidget());
        QVERIFY(results && results->title() == QStringLiteral("Test Result"));
        for (int group = 0; group < 3; ++group) {
            const int first = 38 + 8 * group;
            for (int row = 0; row < 4; ++row) {
                const int box = first + 2 * row;
                QCOMPARE(gj->Boxes[box]->parentWidget(), results);
                QCOMPARE(at(box).y(), at(38 + 2 * row).y()); // side by side with the other groups
                QCOMPARE(at(box).x(), at(first).x());         // one under the other in the group
                QCOMPARE(at(box + 1).y(), at(box).y());
                QVERIFY(at(box + 1).x() > at(box).x());
                if (group > 0)
                    QVERIFY(at(box).x() > at(box - 7).x()); // right of the group before
            }
        }
        // The frame stands under both blocks of rows.
        QVERIFY(results->mapTo(gj, QPoint(0, 0)).y() > at(19).y());
        QVERIFY(results->mapTo(gj, QPoint(0, 0)).y() > at(37).y());
        gj->cmdClose->click();

        PageSetupDialog* tn = open(TN);
        QCOMPARE(headingsAbove(tn->Boxes[32]), QStringLiteral("Height Width"));
        QVERIFY(!headingsAbove(tn->Boxes[34]).contains(QStringLiteral("Height")));
        QCOMPARE(tn->windowTitle(), QStringLiteral("Page Setup of Tamil Nadu Print format"));
        tn->cmdClose->click();
    }

    void offPaperRefused_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("withLabel");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("item"); // as the alert names it; empty: any item
        QTest::addColumn<QString>("edge");
        const QString image = QStringLiteral("The item \"Image\"");
        QTest::newRow("GJ Move All down") << "frmGJPrintSetup" << "False" << QStringList{"35=9500"} << "" << "bottom";
        QTest::newRow("GJ Move All up") << "frmGJPrintSetup" << "False" << QStringList{"35=-3500"} << "" << "top";
        QTest::newRow("GJ Move All right") << "frmGJPrintSetup" << "True" << QStringList{"34=9500"} << "" << "right";
        QTest::newRow("GJ Move All left") << "frmGJPrintSetup" << "False" << QStringList{"34=-3500"} << "" << "left";
        QTest::newRow("GJ pass/fail up") << "frmGJPrintSetup" << "False" << QStringList{"29=-4000"}
                                         << "The item \"Pass/ Fail\"" << "top";
        QTest::newRow("GJ photograph width") << "frmGJPrintSetup" << "False" << QStringList{"37=9999"} << image << "right";
        QTest::newRow("KA Move All down") << "frmKAPrintSetup" << "False" << QStringList{"49=9500"} << "" << "bottom";
        QTest::newRow("KA Move All up") << "frmKAPrintSetup" << "False" << QStringList{"49=-3500"} << "" << "top";
        QTest::newRow("KA Move All right") << "frmKAPrintSetup" << "False" << QStringList{"48=9500"} << "" << "right";
        QTest::newRow("KA Move All left") << "frmKAPrintSetup" << "True" << QStringList{"48=-3500"} << "" << "left";
        QTest::newRow("KA valid upto right") << "frmKAPrintSetup" << "False" << QStringList{"26=9500", "48=1000"}
                                             << "The item \"Valid upto\"" << "right";
        QTest::newRow("KA gas table down") << "frmKAPrintSetup" << "False" << QStringList{"29=9000", "49=1000"}
                                           << "The item \"Test Result\"" << "bottom";
        QTest::newRow("KA photograph height") << "frmKAPrintSetup" << "False" << QStringList{"32=20000"} << image
                                              << "bottom";
        QTest::newRow("TN Move All down") << "frmTNprintsetup" << "False" << QStringList{"47=9500"} << "" << "bottom";
        QTest::newRow("TN Move All up") << "frmTNprintsetup" << "True" << QStringList{"47=-3500"} << "" << "top";
        QTest::newRow("TN Move All right") << "frmTNprintsetup" << "False" << QStringList{"46=9500"} << "" << "right";
        QTest::newRow("TN Move All left") << "frmTNprintsetup" << "False" << QStringList{"46=-3500"} << "" << "left";
        QTest::newRow("TN centre code up") << "frmTNprintsetup" << "False" << QStringList{"29=-4000"}
                                           << "The item \"Centre Code\"" << "top";
        QTest::newRow("TN photograph height") << "frmTNprintsetup" << "False" << QStringList{"32=20000"} << image
                                              << "bottom";
    }

    // Values that would put an item of the certificate off its paper, printed with label or
    // without, are refused: the alert names the item, the edge and how far; nothing is stored,
    // the boxes keep what was typed and Save stays enabled.
    void offPaperRefused()
    {
        QFETCH(QString, window);
        QFETCH(QString, withLabel);
        QFETCH(QStringList, typed);
        QFETCH(QString, item);
        QFETCH(QString, edge);
        const Window& w = windowNamed(window);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel));
        PageSetupDialog* d = open(w);
        OffPaper::saveRefused(*fx.script, d, typed, item, edge, [&w] { return storedRow(w); });
        d->cmdClose->click();
    }

    void onPaperSaves_data() { eachWindow(); }

    // The shipped values save as they always did, printed with label and without, and so does a
    // small move of everything (one click of each Move All spinner, right and up): exactly the
    // boxes, stored.
    void onPaperSaves()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        const QVariantList row = shippedRow(w);
        const int moveLeftColumn = columnsOf(w, w.moveAllBox).first;
        for (const QString& withLabel : {QStringLiteral("False"), QStringLiteral("True")}) {
            QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel));
            PageSetupDialog* d = open(w);
            d->cmdDefault->click(); // the shipped defaults are the shipped values
            fx.script->answerOk();
            d->cmdSave->click();
            QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
            QCOMPARE(storedRow(w), row);

            d->UpDown1[w.moveAllBox]->upButton()->click();
            d->UpDown1[w.moveAllBox + 1]->downButton()->click();
            fx.script->answerOk();
            d->cmdSave->click();
            QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
            QVariantList moved = row;
            moved[moveLeftColumn] = row[moveLeftColumn].toDouble() + 15;
            moved[moveLeftColumn + 1] = row[moveLeftColumn + 1].toDouble() - 15;
            const QVariantList after = storedRow(w);
            for (int c = 0; c < w.columns; ++c)
                QCOMPARE(after[c].toDouble(), moved[c].toDouble());
            d->cmdClose->click();
            setAlignmentRow(w.table, row);
        }
    }

    // Positions saved in the window apply from the next certificate on.
    void nextCertificateUsesSavedValues()
    {
        PageSetupDialog* d = open(KA);
        d->Option1[1]->click();
        QCOMPARE(SettingsStore::get(QStringLiteral("WITHLABEL")), QStringLiteral("False"));
        d->Text1[48]->setText(QStringLiteral("120"));
        d->Text1[0]->setText(QStringLiteral("2000"));
        fx.script->answerOk();
        d->cmdSave->click();
        d->cmdClose->click();

        app().StateIndex = 12;
        showTest(fx, 2, true);
        fx.click("btnPrint");
        dsrKAPrint* r = dsrKAPrint::loaded();
        QVERIFY(r);
        QCOMPARE(r->control(70).left, 2120.0);
        QVERIFY(!r->control(1).visible);
        Print_Prom::loaded()->CancelButton->click();
    }
};

QTEST_MAIN(TestStationeryPageSetup)
#include "tst_stationery_page_setup.moc"
