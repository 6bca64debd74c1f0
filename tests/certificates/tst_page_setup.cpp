// The page-setup windows of the West Bengal family, the default layout and Kerala: the window the
// toolbar opens for each state, the print type written at once, the boxes and their spinners,
// Default and Save with their messages, database failures, and the next certificate printed at
// the saved positions.
#include "certificate_world.h"
#include "disk_crash.h"
#include "failing_write.h"
#include "refused_reads.h"
#include "unwritable_database.h"
#include "off_paper.h"

#include "certificates/common/page_setup.h"
#include "certificates/common/paper_check.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/up_down.h"

#include <QLabel>
#include <QPageLayout>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <string_view>

using namespace CertificateWorld;

namespace {

// The layouts under test: the state that opens the window, its table and the shape of its row.
struct Window
{
    int state;
    const char* name;
    const char* table;
    int boxes;
    int defaultsOffset;
    int columns;
    int step; // twips a spinner click
};

const Window WB{27, "frmWBPrintSetup", "tbl_WBAlignments", 22, 32, 54, 15};
const Window DL{5, "frmDLPrintSetup", "tbl_DLAlignments", 50, 58, 108, 5};
const Window KL{13, "frmKLPrintSetup", "tbl_KLAlignments", 34, 42, 76, 15};

const Window& windowNamed(const QString& name)
{
    for (const Window* w : {&WB, &DL, &KL})
        if (name == QLatin1String(w->name))
            return *w;
    qFatal("no window %s", qPrintable(name));
}

// The row of a fixture: column c holds 100 + c in the current block, 300 + c in the defaults
// block and -1 in the spare columns; every item stays on the paper. Kerala's identification line
// hangs 3000 twips left of the photograph's right edge, so there the photograph is 3000 twips wider.
double fixtureValue(const Window& w, int c)
{
    const double wider = w.table == std::string_view("tbl_KLAlignments") && c % w.defaultsOffset == 29 ? 3000 : 0;
    if (c < w.boxes)
        return 100 + c + wider;
    if (c < w.defaultsOffset)
        return -1;
    return 300 + c + wider;
}

void writeRow(const Window& w, const std::function<double(int)>& value)
{
    sqlExec(QStringLiteral("delete from ") + QString::fromLatin1(w.table));
    QVariantList binds;
    QStringList marks;
    for (int c = 0; c < w.columns; ++c) {
        binds << value(c);
        marks << QStringLiteral("?");
    }
    sqlExec(QStringLiteral("insert into %1 values (%2)").arg(QString::fromLatin1(w.table), marks.join(u',')), binds);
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

// A "window" column with a row for each of the three windows.
void eachWindow()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("West Bengal") << "frmWBPrintSetup";
    QTest::newRow("default") << "frmDLPrintSetup";
    QTest::newRow("Kerala") << "frmKLPrintSetup";
}

const QString NoRow = QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                     "Requested operation requires a current record.");

QString boxText(double v)
{
    return QString::number(v, 'g', 15);
}

void clickSpinner(PageSetupDialog* d, int box, int clicks)
{
    QToolButton* b = clicks > 0 ? d->Boxes[box]->spinner()->upButton() : d->Boxes[box]->spinner()->downButton();
    for (int k = 0; k < std::abs(clicks); ++k)
        b->click();
}

// Where a word stands on the first page of a PDF, in points from the top left corner.
QPointF wordPlace(const QString& pdf, const QString& word)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(10000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression rx(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = rx.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == word)
            return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return {-1, -1};
}

} // namespace

class TestPageSetup : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;
    QMap<QString, QVariantList> shipped; // the shipped rows, by window

    PageSetupDialog* open(const Window& w, int state = -1)
    {
        app().StateIndex = state < 0 ? w.state : state;
        fx.click("btnPageSetup");
        auto* d = fx.mw->findChild<PageSetupDialog*>(QString::fromLatin1(w.name));
        return d;
    }

    // The window's row as the database file delivers it.
    void writeShipped(const Window& w)
    {
        const QVariantList row = shipped.value(QString::fromLatin1(w.name));
        writeRow(w, [&row](int c) { return row[c].toDouble(); });
    }

    void expectMessage(const QString& text, const QString& title, Dialogs::Icon icon)
    {
        QVERIFY(!fx.script->shown().isEmpty());
        QCOMPARE(fx.script->last().text, text);
        QCOMPARE(fx.script->last().title, title);
        QCOMPARE(fx.script->last().icon, icon);
    }

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        setCentre();
        for (const Window* w : {&WB, &KL, &DL}) {
            shipped[QString::fromLatin1(w->name)] = storedRow(*w);
            writeRow(*w, [w](int c) { return fixtureValue(*w, c); });
        }
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}});
    }
    void cleanup()
    {
        TestEnv::closeAllWindows();
        QVERIFY(fx.finish());
    }

    void captionsPerState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("West Bengal") << 27 << "frmWBPrintSetup" << "Page Setup of West Bengal Print format";
        QTest::newRow("Orissa") << 20 << "frmWBPrintSetup" << "Page Setup of Orissa Print format";
        QTest::newRow("Tripura") << 24 << "frmWBPrintSetup" << "Page Setup of Tripura Print format";
        QTest::newRow("Bihar") << 3 << "frmWBPrintSetup" << "Page Setup of Bihar Print format";
        QTest::newRow("Nagaland") << 19 << "frmWBPrintSetup" << "Page Setup of Nagaland Print format";
        QTest::newRow("default 5") << 5 << "frmDLPrintSetup" << "Page Setup of Delhi Print format";
        QTest::newRow("default 40") << 40 << "frmDLPrintSetup" << "Page Setup of Delhi Print format";
        QTest::newRow("Kerala 0") << 0 << "frmKLPrintSetup" << "Page setup of K.L Print Format";
        QTest::newRow("Kerala 13") << 13 << "frmKLPrintSetup" << "Page setup of K.L Print Format";
    }

    // The toolbar opens the state's window, captioned for the state, loaded from its table: every
    // box shows its column, the Properties tab is shown, Save is disabled. Close stores nothing
    // and gives the toolbar back.
    void captionsPerState()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        const Window& w = windowNamed(window);
        Window at = w;
        at.state = state;
        const QVariantList before = storedRow(w);
        PageSetupDialog* d = open(at);
        QVERIFY(d && d->isVisible() && d->isModal());
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(d->Text1.size(), w.boxes);
        for (int i = 0; i < w.boxes; ++i)
            QCOMPARE(d->Text1[i]->text(), boxText(fixtureValue(w, i)));
        QCOMPARE(d->SSTab1->currentIndex(), 0);
        QVERIFY(!d->cmdSave->isEnabled());
        QVERIFY(fx.script->shown().isEmpty());
        d->cmdClose->click();
        QCOMPARE(storedRow(w), before);
        QVERIFY(!app().Flags.OpenFlagPageSetup);
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
    }

    void shippedRowsFitTheWindows_data() { eachWindow(); }

    // The shipped row opens without a message, and every box stands within its spinner's range.
    void shippedRowsFitTheWindows()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        const QVariantList row = shipped.value(window);
        QCOMPARE(row.size(), w.columns);
        writeRow(w, [&row](int c) { return row[c].toDouble(); });
        PageSetupDialog* d = open(w);
        QVERIFY(fx.script->shown().isEmpty());
        for (int i = 0; i < w.boxes; ++i) {
            const double v = d->Text1[i]->text().toDouble();
            QVERIFY2(v >= d->Boxes[i]->minimum() && v <= d->Boxes[i]->maximum(),
                     qPrintable(QStringLiteral("box %1: %2").arg(i).arg(v)));
        }
    }

    void printTypeWrittenAtOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("withLabelBefore");
        QTest::addColumn<int>("shown");
        for (const char* w : {"frmWBPrintSetup", "frmDLPrintSetup", "frmKLPrintSetup"}) {
            QTest::addRow("%s, True", w) << w << "True" << false << 0;
            QTest::addRow("%s, False", w) << w << "False" << true << 1;
            QTest::addRow("%s, missing, with label", w) << w << "" << true << 0;
            QTest::addRow("%s, missing, without label", w) << w << "" << false << 1;
        }
    }

    // Opening shows the stored print type and writes it back (creating a missing setting); an
    // option chosen is stored at once and kept through Close, whatever Save does.
    void printTypeWrittenAtOnce()
    {
        QFETCH(QString, window);
        QFETCH(QString, stored);
        QFETCH(bool, withLabelBefore);
        QFETCH(int, shown);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), stored));
        app().WithLabel = withLabelBefore;
        PageSetupDialog* d = open(windowNamed(window));
        QVERIFY(d->Option1[shown]->isChecked());
        QCOMPARE(SettingsStore::get(QStringLiteral("WITHLABEL")), shown == 0 ? QStringLiteral("True") : QStringLiteral("False"));

        const int other = 1 - shown;
        d->Option1[other]->click();
        QCOMPARE(app().WithLabel, other == 0);
        QCOMPARE(SettingsStore::get(QStringLiteral("WITHLABEL")), other == 0 ? QStringLiteral("True") : QStringLiteral("False"));
        QVERIFY(!d->cmdSave->isEnabled());
        d->reject();
        QCOMPARE(SettingsStore::get(QStringLiteral("WITHLABEL")), other == 0 ? QStringLiteral("True") : QStringLiteral("False"));
    }

    // West Bengal: an empty box at Save gives the alert once and stores none of the boxes, also
    // those before it; Save stays enabled and the boxes keep their texts.
    void emptyBoxAlertWestBengal()
    {
        PageSetupDialog* d = open(WB);
        clickSpinner(d, 0, 2);
        d->Text1[5]->setText(QString());
        d->Text1[20]->setText(QString());
        QVERIFY(d->cmdSave->isEnabled());
        const QVariantList before = storedRow(WB);
        fx.script->answerOk();
        d->cmdSave->click();
        QCOMPARE(fx.script->shown().size(), 1);
        expectMessage(QStringLiteral("Some fields are left empty."), QStringLiteral("Alert message"), Dialogs::Icon::Critical);
        QCOMPARE(storedRow(WB), before);
        QVERIFY(d->cmdSave->isEnabled());
        QCOMPARE(d->Text1[0]->text(), QStringLiteral("130"));
        QCOMPARE(d->Text1[5]->text(), QString());
    }

    // Kerala: an empty box is no failure; Save stores 0 for it and reports success.
    void emptyBoxSavedAsZeroKerala()
    {
        PageSetupDialog* d = open(KL);
        d->Text1[5]->setText(QString());
        fx.script->answerOk();
        d->cmdSave->click();
        expectMessage(QStringLiteral("data has been saved successfully"), QStringLiteral("Saving print alignments"),
                      Dialogs::Icon::None);
        const QVariantList row = storedRow(KL);
        QCOMPARE(row[5].toDouble(), 0.0);
        QCOMPARE(row[4].toDouble(), 104.0);
        QVERIFY(!d->cmdSave->isEnabled());
    }

    void defaultThenSave_data()
    {
        eachWindow();
    }

    // Default copies the defaults block into the boxes and stores nothing; Save then copies it
    // into the current block, bound as numbers; the spare columns and the defaults stay.
    void defaultThenSave()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        PageSetupDialog* d = open(w);
        const QVariantList before = storedRow(w);
        d->cmdDefault->click();
        QVERIFY(fx.script->shown().isEmpty());
        for (int i = 0; i < w.boxes; ++i)
            QCOMPARE(d->Text1[i]->text(), boxText(fixtureValue(w, w.defaultsOffset + i)));
        QCOMPARE(storedRow(w), before);
        QVERIFY(d->cmdSave->isEnabled());

        fx.script->answerOk();
        d->cmdSave->click();
        expectMessage(QStringLiteral("data has been saved successfully"), QStringLiteral("Saving print alignments"),
                      Dialogs::Icon::None);
        QVERIFY(!d->cmdSave->isEnabled());
        const QVariantList after = storedRow(w);
        for (int c = 0; c < w.columns; ++c) {
            const double expected = c < w.boxes ? fixtureValue(w, c + w.defaultsOffset) : fixtureValue(w, c);
            QCOMPARE(after[c].toDouble(), expected);
        }
    }

    // The default and Kerala windows enable Save by Default itself, also where every default
    // equals the current value; West Bengal only when a box changes.
    void defaultEqualToCurrent_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("West Bengal") << "frmWBPrintSetup" << false;
        QTest::newRow("default") << "frmDLPrintSetup" << true;
        QTest::newRow("Kerala") << "frmKLPrintSetup" << true;
    }

    void defaultEqualToCurrent()
    {
        QFETCH(QString, window);
        QFETCH(bool, saveEnabled);
        const Window& w = windowNamed(window);
        writeRow(w, [&w](int c) { return c >= w.defaultsOffset ? fixtureValue(w, c - w.defaultsOffset) : fixtureValue(w, c); });
        PageSetupDialog* d = open(w);
        d->cmdDefault->click();
        QCOMPARE(d->cmdSave->isEnabled(), saveEnabled);
    }

    void spinners_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("WB steps 15") << "frmWBPrintSetup" << 0 << "1000" << 3 << "1045";
        QTest::newRow("DL steps 5") << "frmDLPrintSetup" << 0 << "1000" << 3 << "1015";
        QTest::newRow("KL steps 15") << "frmKLPrintSetup" << 0 << "1000" << -2 << "970";
        QTest::newRow("WB bottom top floor") << "frmWBPrintSetup" << 17 << "-990" << -3 << "-999";
        QTest::newRow("WB bottom top ceiling") << "frmWBPrintSetup" << 17 << "1390" << 2 << "1400";
        QTest::newRow("WB photo height floor") << "frmWBPrintSetup" << 18 << "1010" << -1 << "1000";
        QTest::newRow("WB Move All floor") << "frmWBPrintSetup" << 20 << "-3490" << -1 << "-3500";
        QTest::newRow("WB Move All ceiling") << "frmWBPrintSetup" << 21 << "9490" << 1 << "9500";
        QTest::newRow("DL photo height ceiling") << "frmDLPrintSetup" << 46 << "3195" << 3 << "3200";
        QTest::newRow("DL photo width floor") << "frmDLPrintSetup" << 47 << "1505" << -3 << "1500";
        QTest::newRow("DL position floor") << "frmDLPrintSetup" << 2 << "5" << -2 << "0";
        QTest::newRow("KL results left below zero") << "frmKLPrintSetup" << 22 << "-570" << -1 << "-576";
        QTest::newRow("KL results top below zero") << "frmKLPrintSetup" << 23 << "-3790" << -1 << "-3800";
        QTest::newRow("KL position floor") << "frmKLPrintSetup" << 0 << "10" << -1 << "0";
        QTest::newRow("KL image width ceiling") << "frmKLPrintSetup" << 29 << "5690" << 1 << "5700";
        QTest::newRow("above the range: Up leaves it") << "frmWBPrintSetup" << 0 << "12000" << 1 << "12000";
        QTest::newRow("above the range: Down one step") << "frmWBPrintSetup" << 0 << "12000" << -1 << "11985";
        QTest::newRow("above the range: Down into it") << "frmWBPrintSetup" << 0 << "8010" << -2 << "7980";
        QTest::newRow("below the range: Down leaves it") << "frmWBPrintSetup" << 18 << "500" << -1 << "500";
        QTest::newRow("below the range: Up one step") << "frmWBPrintSetup" << 18 << "500" << 2 << "530";
        QTest::newRow("below the range: Up into it") << "frmKLPrintSetup" << 22 << "-580" << 2 << "-550";
        QTest::newRow("empty box reads 0") << "frmKLPrintSetup" << 22 << "" << -1 << "-15";
        QTest::newRow("fraction to whole") << "frmKLPrintSetup" << 18 << "100.5" << 1 << "115";
    }

    // One click moves a box by the window's step, within the spinner's range; the box shows the
    // stored value as it is, also outside the range. A click never moves a value against its
    // arrow nor by more than one step: beyond an end, the arrow away from the range leaves it
    // where it is and the other arrow moves it one step back towards the range.
    void spinners()
    {
        QFETCH(QString, window);
        QFETCH(int, box);
        QFETCH(QString, start);
        QFETCH(int, clicks);
        QFETCH(QString, expected);
        const Window& w = windowNamed(window);
        writeRow(w, [&](int c) { return c == box && !start.isEmpty() ? start.toDouble() : fixtureValue(w, c); });
        PageSetupDialog* d = open(w);
        if (start.isEmpty())
            d->Text1[box]->setText(QString());
        QCOMPARE(d->Text1[box]->text(), start);
        clickSpinner(d, box, clicks);
        QCOMPARE(d->Text1[box]->text(), expected);
        QCOMPARE(d->cmdSave->isEnabled(), expected != start); // a change of the box enables Save
    }

    // The spinner is the means of changing a box: a press on the box hands it the focus, and
    // the arrow keys step it. A locked box keeps its number.
    void pressOnBoxFocusesItsSpinner()
    {
        PageSetupDialog* d = open(DL);
        d->SSTab1->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(d->Text1[4]->isReadOnly());
        QTest::mouseClick(d->Text1[4], Qt::LeftButton);
        QVERIFY(d->UpDown1[4]->hasFocus());
        QTest::keyClick(d->UpDown1[4], Qt::Key_Up);
        QCOMPARE(d->Text1[4]->text(), QStringLiteral("109"));
        QTest::keyClicks(d->Text1[4], QStringLiteral("7"));
        QCOMPARE(d->Text1[4]->text(), QStringLiteral("109"));
        QVERIFY(d->UpDown1[4]->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(d->Text1[4]->focusPolicy() & Qt::TabFocus));
    }

    void typedText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("KL letter empties") << "frmKLPrintSetup" << 3 << "x" << "";
        QTest::newRow("KL lone minus empties") << "frmKLPrintSetup" << 3 << "-" << "";
        QTest::newRow("KL five characters in box 27") << "frmKLPrintSetup" << 27 << "123456" << "12345";
        QTest::newRow("KL four characters in box 26") << "frmKLPrintSetup" << 26 << "12345" << "1234";
        QTest::newRow("KL box 0 unlimited") << "frmKLPrintSetup" << 0 << "1234567" << "1234567";
        QTest::newRow("WB typed minus alone is emptied first") << "frmWBPrintSetup" << 20 << "-350" << "350";
        QTest::newRow("WB lone minus empties") << "frmWBPrintSetup" << 21 << "-" << "";
    }

    // Typing into a box that takes it: what is not a number is emptied at once (the box keeps
    // the focus), and the typing limit refuses further characters.
    void typedText()
    {
        QFETCH(QString, window);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        PageSetupDialog* d = open(windowNamed(window));
        d->SSTab1->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QLineEdit* t = d->Text1[box];
        t->setText(QString()); // as the number check leaves it, with the focus
        t->setFocus();
        QVERIFY(t->hasFocus());
        QTest::keyClicks(t, typed);
        QCOMPARE(t->text(), expected);
        QVERIFY(t->hasFocus());
    }

    // A minus put in front of the digits already in a box stays; a typing limit never cuts what
    // Load or a spinner put there ("-3500" in a four-character box).
    void typingLimitsLeaveProgramTextWhole()
    {
        writeRow(KL, [](int c) { return c == 31 ? -3500.0 : fixtureValue(KL, c); });
        PageSetupDialog* d = open(KL);
        QCOMPARE(d->Text1[31]->text(), QStringLiteral("-3500"));
        d->Text1[30]->setText(QStringLiteral("-3490"));
        clickSpinner(d, 30, -1);
        QCOMPARE(d->Text1[30]->text(), QStringLiteral("-3500"));

        d->SSTab1->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QLineEdit* t = d->Text1[3];
        t->setFocus();
        t->setCursorPosition(0);
        QTest::keyClick(t, Qt::Key_Minus);
        QCOMPARE(t->text(), QStringLiteral("-103"));
    }

    void failureAtLoad_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        for (const char* w : {"frmWBPrintSetup", "frmDLPrintSetup", "frmKLPrintSetup"}) {
            QTest::addRow("%s, no row", w) << w << "no row" << QStringLiteral("Error No:3021\r\n\r\n") + NoRow;
            QTest::addRow("%s, text in column 3", w) << w << "text" << "Error No:13\r\n\r\nType mismatch";
            QTest::addRow("%s, empty column 3", w) << w << "null" << "Error No:94\r\n\r\nInvalid use of Null";
            QTest::addRow("%s, print type not a truth value", w) << w << "setting" << "Error No:13\r\n\r\nType mismatch";
        }
    }

    // A failing Load shows the error box once and the window is closed, never shown with boxes
    // that are not the stored row: the toolbar is given back, nothing is stored and the setting
    // is left as it was. Once the table is mended, the next opening reads it.
    void failureAtLoad()
    {
        QFETCH(QString, window);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const Window& w = windowNamed(window);
        const QString table = QString::fromLatin1(w.table);
        const QVariantList whole = storedRow(w);
        if (damage == u"no row")
            sqlExec(QStringLiteral("delete from ") + table);
        else if (damage == u"setting")
            QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("maybe")));
        else
            sqlExec(QStringLiteral("update %1 set \"%2\" = ?").arg(table, Database::connection().record(table).fieldName(3)),
                    {damage == u"text" ? QVariant(QStringLiteral("abc")) : QVariant()});
        const QVariantList before = storedRow(w);
        fx.script->answerOk();
        PageSetupDialog* d = open(w);
        QVERIFY(d && !d->isVisible());
        QCOMPARE(fx.script->shown().size(), 1);
        expectMessage(message, QStringLiteral("Error message"), Dialogs::Icon::Critical);
        QVERIFY(!app().Flags.OpenFlagPageSetup);
        QVERIFY(!d->cmdSave->isEnabled());
        if (damage == u"setting")
            QCOMPARE(SettingsStore::get(QStringLiteral("WITHLABEL")), QStringLiteral("maybe"));
        QCOMPARE(storedRow(w), before);

        // Mended: the next opening shows the row.
        if (damage == u"setting")
            QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("True")));
        else
            writeRow(w, [&whole](int c) { return whole[c].toDouble(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        d = open(w);
        QVERIFY(d && d->isVisible());
        QCOMPARE(fx.script->shown().size(), 1);
        QCOMPARE(d->Text1[3]->text(), boxText(whole[3].toDouble()));
        d->reject();
    }

    // Each layout's page setup opened while the disk refuses reads of the database (another
    // program has just written to it), each read of the opening refused in turn; then the disk
    // reads again and the operator clicks a spinner and Save. A window that could not read its
    // row tells so and is closed, the toolbar given back: the stored row stays as it was. Once
    // every read goes through, the change is saved as ever.
    void openedWhileTheDiskRefusesReads_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::newRow("West Bengal") << 27 << "frmWBPrintSetup" << "tbl_WBAlignments";
        QTest::newRow("default") << 5 << "frmDLPrintSetup" << "tbl_DLAlignments";
        QTest::newRow("Kerala") << 13 << "frmKLPrintSetup" << "tbl_KLAlignments";
        QTest::newRow("Gujarat") << 7 << "frmGJPrintSetup" << "tbl_GJAlignments";
        QTest::newRow("Karnataka") << 12 << "frmKAPrintSetup" << "tbl_KAAlignments";
        QTest::newRow("Tamil Nadu") << 23 << "frmTNprintsetup" << "tbl_TNAlignments";
    }
    void openedWhileTheDiskRefusesReads()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(QString, table);
        const auto row = [&table] {
            QSqlQuery q = sqlExec(QStringLiteral("select * from ") + table);
            QVariantList out;
            if (nextRow(q))
                for (int c = 0; c < q.record().count(); ++c)
                    out << q.value(c);
            return out;
        };
        const QVariantList before = row();
        QVERIFY(!before.isEmpty());
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the step never got through");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window closed before
            fx.script->clear();
            fx.script->answerOk();
            app().StateIndex = state;
            int fired = 0;
            {
                RefusedReads refused(skip);
                QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
                fx.click("btnPageSetup");
                fired = refused.end();
            }
            auto* d = fx.mw->findChild<PageSetupDialog*>(window);
            QVERIFY(d);
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(fx.script->shown().isEmpty());
                QVERIFY(d->isVisible());
                clickSpinner(d, 1, 1);
                fx.script->clear();
                fx.script->answerOk();
                d->cmdSave->click();
                expectMessage(QStringLiteral("data has been saved successfully"), QStringLiteral("Saving print alignments"),
                              Dialogs::Icon::None);
                QVERIFY(row() != before);
                d->reject();
                break;
            }
            QCOMPARE(fx.script->shown().size(), 1);
            QVERIFY2(fx.script->last().text.startsWith(QStringLiteral("Error No:")), qPrintable(fx.script->last().text));
            QCOMPARE(fx.script->last().title, QStringLiteral("Error message"));
            // The window is closed; the toolbar is as before it was opened.
            QVERIFY(!d->isVisible());
            QVERIFY(!app().Flags.OpenFlagPageSetup);
            // Whatever is left of it saves nothing.
            fx.script->clear();
            clickSpinner(d, 1, 1);
            d->cmdSave->click();
            QVERIFY(fx.script->shown().isEmpty());
            QCOMPARE(row(), before);
        }
    }

    void failureAtSave_data()
    {
        eachWindow();
    }

    // The table refuses the update: the error box names the failure, nothing is stored, Save
    // stays enabled and the boxes keep their texts. Once the table takes it, the same Save
    // stores every box.
    void failureAtSave()
    {
        QFETCH(QString, window);
        const Window& w = windowNamed(window);
        const QString table = QString::fromLatin1(w.table);
        PageSetupDialog* d = open(w);
        const QVariantList before = storedRow(w);
        sqlExec(QStringLiteral("create trigger refuse before update on %1 begin select raise(abort, 'refused'); end")
                    .arg(table));
        clickSpinner(d, 1, 1);
        clickSpinner(d, w.boxes - 1, -2);
        fx.script->answerOk();
        d->cmdSave->click();
        QCOMPARE(fx.script->shown().size(), 1);
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No:")));
        QVERIFY2(fx.script->last().text.contains(QStringLiteral("refused")), qPrintable(fx.script->last().text));
        QCOMPARE(fx.script->last().title, QStringLiteral("Error message"));
        QCOMPARE(storedRow(w), before);
        QVERIFY(d->cmdSave->isEnabled());
        QCOMPARE(d->Text1[1]->text(), boxText(w.boxes == 50 ? 106 : 116));

        sqlExec(QStringLiteral("drop trigger refuse"));
        fx.script->answerOk();
        d->cmdSave->click();
        const QVariantList after = storedRow(w);
        for (int i = 0; i < w.boxes; ++i)
            QCOMPARE(after[i].toDouble(), d->Text1[i]->text().toDouble());
        QVERIFY(after[1].toDouble() > before[1].toDouble());
        QVERIFY(!d->cmdSave->isEnabled());
    }

    // Save whose commit the disk leaves unknown (the -wal's sync refused): the program stops, its
    // box names the state whose positions were being stored and where to check them after the
    // start, and the program ends through the stop. After a crash and a fresh open the row holds
    // the positions set or those before, never a mixture.
    void saveWhoseCommitTheDiskLeftUnknownStops_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stateName");
        QTest::newRow("West Bengal") << 27 << "frmWBPrintSetup" << "West Bengal";
        QTest::newRow("Orissa, West Bengal's window") << 20 << "frmWBPrintSetup" << "Orissa";
        QTest::newRow("Delhi") << 5 << "frmDLPrintSetup" << "Delhi";
        QTest::newRow("Punjab, Delhi's window") << 21 << "frmDLPrintSetup" << "Punjab";
        QTest::newRow("Kerala") << 13 << "frmKLPrintSetup" << "Kerala";
    }
    void saveWhoseCommitTheDiskLeftUnknownStops()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(QString, stateName);
        const Window& w = windowNamed(window);
        PageSetupDialog* d = open(w, state);
        QVERIFY(d);
        const QVariantList before = storedRow(w);
        clickSpinner(d, 1, 1);
        clickSpinner(d, w.boxes - 1, -2);
        QVariantList set = before;
        for (int i = 0; i < w.boxes; ++i)
            set[i] = d->Text1[i]->text().toDouble();
        QVERIFY(set != before);
        fx.script->answerOk();
        QVERIFY(DiskCrash::commitLeftUnknown([d] { d->cmdSave->click(); }));
        QCOMPARE(fx.script->shown().size(), 1); // the stop's box alone, no "saved" after it
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(fx.script->last().text,
                 DiskCrash::stopWords(QStringLiteral("the page setup of %1 was being stored").arg(stateName),
                                      QStringLiteral("The positions may be the ones set or those before."),
                                      QStringLiteral("Then open Page setup and check the positions on its Alignments tab "
                                                     "before printing; save them again if they are not the ones you set.")));
        d->reject();
        DiskCrash::crashAndOpen();
        const QVariantList after = storedRow(w);
        QVERIFY2(after == before || after == set, "the row holds a part of the positions set");
    }

    // Save with the program folder's writes failing: the program's words for a full disk, or the
    // database file and the system's reason; nothing stored, Save stays usable.
    void saveOnAFailingProgramFolder_data()
    {
        FailingWrite::addRows();
    }
    void saveOnAFailingProgramFolder()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        PageSetupDialog* d = open(WB);
        const QVariantList before = storedRow(WB);
        clickSpinner(d, 1, 1);
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)"); // no room left in the -wal either
        fx.script->answerOk();
        {
            FailingWrite::During failing(way);
            d->cmdSave->click();
        }
        QCOMPARE(fx.script->shown().size(), 1);
        expectMessage(QStringLiteral("Error No:75\r\n\r\n")
                          + FailingWrite::expectedText(way, Database::filePath(), QStringLiteral("stored")),
                      QStringLiteral("Error message"), Dialogs::Icon::Critical);
        QCOMPARE(storedRow(WB), before);
        QVERIFY(d->cmdSave->isEnabled());
        d->reject();
    }

    // Save while another program holds the database, or on a read-only database file: the
    // program's words naming the file, never the driver's ("Unable to fetch row"); nothing stored,
    // Save stays usable.
    void saveOnAnUnwritableDatabase_data()
    {
        UnwritableDatabase::addRows();
    }
    void saveOnAnUnwritableDatabase()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        PageSetupDialog* d = open(WB);
        const QVariantList before = storedRow(WB);
        clickSpinner(d, 1, 1);
        fx.script->answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            d->cmdSave->click();
        }
        QCOMPARE(fx.script->shown().size(), 1);
        expectMessage(QStringLiteral("Error No:%1\r\n\r\n").arg(UnwritableDatabase::expectedNumber(fault))
                          + UnwritableDatabase::expectedText(fault),
                      QStringLiteral("Error message"), Dialogs::Icon::Critical);
        QCOMPARE(storedRow(WB), before);
        QVERIFY(d->cmdSave->isEnabled());
        d->reject();
    }

    // A text that is not a number never reaches the table: Save reports it and stores nothing.
    void textThatIsNoNumberIsRefused()
    {
        PageSetupDialog* d = open(DL);
        const QVariantList before = storedRow(DL);
        d->Text1[7]->setText(QStringLiteral("12abc"));
        fx.script->answerOk();
        d->cmdSave->click();
        expectMessage(QStringLiteral("Error No:13\r\n\r\nType mismatch"), QStringLiteral("Error message"),
                      Dialogs::Icon::Critical);
        QCOMPARE(storedRow(DL), before);
    }

    // The store writes only into the alignment tables, named as the layouts name them.
    void storeRefusesOtherTables()
    {
        const QVariantList before = storedRow(DL);
        for (const QString& table : {QStringLiteral("tbl_Details"), QStringLiteral("tbl_DLAlignments where 1=1 --")})
            QVERIFY_THROWS_EXCEPTION(TovixError, PageSetupStore::save(table, {0}, {5.0}));
        QCOMPARE(storedRow(DL), before);
    }

    void anItemCountsAsFarAsItsInkReaches_data()
    {
        QTest::addColumn<Report::Kind>("kind");
        QTest::addColumn<Report::Fit>("fit");
        QTest::addColumn<Report::Align>("align");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("left"); // from the paper's right edge
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("least"); // how far past the right edge at least; 0: on the paper
        QTest::addColumn<double>("most");
        using K = Report::Kind;
        using F = Report::Fit;
        using A = Report::Align;
        // A box 3000 wide starting 1000 inside the right edge: its empty end counts for nothing.
        QTest::newRow("empty fixed caption") << K::Label << F::Wrap << A::Left << "" << -1000.0 << 3000.0 << 0.0 << 0.0;
        QTest::newRow("empty value") << K::Label << F::Shrink << A::Left << "" << -1000.0 << 3000.0 << 0.0 << 0.0;
        QTest::newRow("blanks") << K::Label << F::Shrink << A::Left << "   " << -1000.0 << 3000.0 << 0.0 << 0.0;
        QTest::newRow("short fixed caption") << K::Label << F::Wrap << A::Left << "AB" << -1000.0 << 3000.0 << 0.0 << 0.0;
        QTest::newRow("short value") << K::Label << F::Figure << A::Left << "12345" << -1000.0 << 3000.0 << 0.0 << 0.0;
        QTest::newRow("text past the edge") << K::Label << F::Wrap << A::Left << "ABCDEFGH" << -200.0 << 3000.0 << 1000.0
                                            << 1250.0;
        // Right-aligned, a value's ink ends at its box's right side, whatever letter ends it.
        QTest::newRow("right-aligned value") << K::Label << F::Shrink << A::Right << "AB" << -1000.0 << 3000.0
                                             << 2000.0 << 2000.0;
        QTest::newRow("right-aligned caption") << K::Label << F::Wrap << A::Right << "AB" << -1000.0 << 3000.0 << 1950.0
                                               << 1999.0;
        QTest::newRow("centred value") << K::Label << F::Shrink << A::Centre << "ABCD" << -1000.0 << 3000.0 << 650.0
                                       << 900.0;
        // A value that prints smaller (or breaks) could be one that fills its box.
        QTest::newRow("value printed smaller") << K::Label << F::Shrink << A::Left << QString(200, u'W') << -1000.0
                                               << 3000.0 << 2000.0 << 2000.0;
        // A rule and a frame with the half of their pen outside their line; the photograph whole.
        QTest::newRow("rule at the edge") << K::Line << F::Wrap << A::Left << "" << 0.0 << 0.0 << 7.5 << 7.5;
        QTest::newRow("frame") << K::Rectangle << F::Wrap << A::Left << "" << -1000.0 << 990.0 << -2.5 << -2.5;
        QTest::newRow("photograph") << K::Image << F::Wrap << A::Left << "" << -1000.0 << 1100.0 << 100.0 << 100.0;
    }

    // An item counts as far as what it prints reaches: a label its text's ink (as the renderer lays
    // it out, aligned in its box), not its box's empty end, and nothing without a text; a value
    // printed smaller its whole box; a rule or a frame with its pen; the photograph its box.
    void anItemCountsAsFarAsItsInkReaches()
    {
        QFETCH(Report::Kind, kind);
        QFETCH(Report::Fit, fit);
        QFETCH(Report::Align, align);
        QFETCH(QString, caption);
        QFETCH(double, left);
        QFETCH(double, width);
        QFETCH(double, least);
        QFETCH(double, most);
        Report::ReportModel m;
        Report::Section s;
        s.kind = Report::SectionKind::ReportHeader;
        s.height = 1000;
        Report::Control c;
        c.name = QStringLiteral("Item");
        c.kind = kind;
        c.fontFamily = QStringLiteral("Arial");
        c.fontPoints = 12;
        c.left = m.pageWidth + left;
        c.top = 100;
        c.width = width;
        c.height = 300;
        c.caption = caption;
        c.fit = fit;
        c.align = align;
        if (least == -2.5) // the frame: its right side 10 twips inside the edge
            least = most = 7.5 - 10;
        s.controls << c;
        m.sections << s;
        const QList<PaperCheck::OffPaper> off = PaperCheck::itemsOffPaper(m);
        if (least <= 0) {
            QVERIFY2(off.isEmpty(), qPrintable(QString::number(off.isEmpty() ? 0 : off[0].twips)));
            return;
        }
        QCOMPARE(off.size(), 1);
        QCOMPARE(off[0].edge, PaperCheck::Edge::Right);
        QVERIFY2(off[0].twips >= least - 1e-6 && off[0].twips <= most + 1e-6, qPrintable(QString::number(off[0].twips)));
    }

    void offPaperRefused_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("withLabel");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("item"); // as the alert names it
        QTest::addColumn<QString>("edge");
        const QString bottomData = QStringLiteral("The item \"Bottom Data\"");
        const QString image = QStringLiteral("The item \"Image\"");
        // The West Bengal family: Move All each way, a value's box, the photograph's size, the
        // test report's offset printed with label; Move All down in every state of the family.
        QTest::newRow("WB Move All down") << 27 << "frmWBPrintSetup" << "False" << QStringList{"21=9500"} << bottomData
                                          << "bottom";
        QTest::newRow("WB Move All up") << 27 << "frmWBPrintSetup" << "False" << QStringList{"21=-3500"}
                                        << "The page border" << "top";
        QTest::newRow("WB Move All right") << 27 << "frmWBPrintSetup" << "False" << QStringList{"20=9500"}
                                           << "The page border" << "right";
        QTest::newRow("WB Move All left") << 27 << "frmWBPrintSetup" << "False" << QStringList{"20=-3500"}
                                          << bottomData << "left";
        QTest::newRow("WB vehicle no. right") << 27 << "frmWBPrintSetup" << "False" << QStringList{"0=8000", "20=2000"}
                                              << "The item \"Vehicle no.\"" << "right";
        QTest::newRow("WB photograph height") << 27 << "frmWBPrintSetup" << "False" << QStringList{"18=20000"}
                                              << image << "bottom";
        QTest::newRow("WB photograph width") << 27 << "frmWBPrintSetup" << "True" << QStringList{"19=12000"} << image
                                             << "right";
        QTest::newRow("WB bottom data with label") << 27 << "frmWBPrintSetup" << "True" << QStringList{"17=3000"}
                                                   << bottomData << "bottom";
        QTest::newRow("Orissa Move All down") << 20 << "frmWBPrintSetup" << "False" << QStringList{"21=9500"}
                                              << bottomData << "bottom";
        QTest::newRow("Tripura Move All down") << 24 << "frmWBPrintSetup" << "False" << QStringList{"21=9500"}
                                               << bottomData << "bottom";
        QTest::newRow("Bihar Move All down") << 3 << "frmWBPrintSetup" << "True" << QStringList{"21=9500"}
                                             << bottomData << "bottom";
        QTest::newRow("Nagaland Move All down") << 19 << "frmWBPrintSetup" << "False" << QStringList{"21=9500"}
                                                << bottomData << "bottom";
        // The default layout: every box by its spinner only.
        QTest::newRow("DL Move All down") << 5 << "frmDLPrintSetup" << "False" << QStringList{"49=9500"} << "" << "bottom";
        QTest::newRow("DL Move All up") << 5 << "frmDLPrintSetup" << "False" << QStringList{"49=-3500"} << "" << "top";
        QTest::newRow("DL Move All right") << 5 << "frmDLPrintSetup" << "True" << QStringList{"48=9500"} << "" << "right";
        QTest::newRow("DL Move All left") << 5 << "frmDLPrintSetup" << "False" << QStringList{"48=-3500"} << "" << "left";
        QTest::newRow("DL petrol standard CO right") << 5 << "frmDLPrintSetup" << "False" << QStringList{"28=14000"}
                                                     << "The item \"Petrol Std CO\"" << "right";
        QTest::newRow("DL photograph with Move All") << 5 << "frmDLPrintSetup" << "False"
                                                     << QStringList{"44=7800", "47=3700", "48=1000", "28=0", "30=0",
                                                                    "32=0", "34=0", "36=0", "38=0", "40=0", "42=0"}
                                                     << image << "right";
        // Kerala: every box takes typing.
        QTest::newRow("KL Move All down") << 13 << "frmKLPrintSetup" << "False" << QStringList{"31=9500", "21=8000"}
                                          << "The item \"Vaid Upto\"" << "bottom";
        QTest::newRow("KL Move All up") << 13 << "frmKLPrintSetup" << "False" << QStringList{"31=-3500"} << "" << "top";
        QTest::newRow("KL Move All right") << 13 << "frmKLPrintSetup" << "False" << QStringList{"30=9500"} << "" << "right";
        QTest::newRow("KL Move All left") << 13 << "frmKLPrintSetup" << "True" << QStringList{"30=-3500"} << "" << "left";
        QTest::newRow("KL registration no. down") << 13 << "frmKLPrintSetup" << "False" << QStringList{"1=20000"}
                                                  << "The item \"Regis. No.\"" << "bottom";
        QTest::newRow("KL results table down") << 13 << "frmKLPrintSetup" << "False" << QStringList{"23=12000", "31=4000"}
                                               << "The item \"Test Results\"" << "bottom";
        QTest::newRow("KL photograph width") << 13 << "frmKLPrintSetup" << "False" << QStringList{"29=9000"} << image
                                             << "right";
    }

    // Values that would put an item of the certificate off its paper, printed with label or
    // without, are refused: the alert names the item, the edge and how far; nothing is stored,
    // the boxes keep what was typed and Save stays enabled.
    void offPaperRefused()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(QString, withLabel);
        QFETCH(QStringList, typed);
        QFETCH(QString, item);
        QFETCH(QString, edge);
        const Window& w = windowNamed(window);
        writeShipped(w);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel));
        PageSetupDialog* d = open(w, state);
        OffPaper::saveRefused(*fx.script, d, typed, item, edge, [&w] { return storedRow(w); });
    }

    void savesWhatPrintsOnThePaper_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("withLabel");
        QTest::addColumn<QList<int>>("boxes"); // each moved by its amount from the shipped value
        QTest::addColumn<QList<int>>("by");
        QTest::addColumn<bool>("tenMm"); // on a printer printing from 10 mm in
        // Kerala: the identification line's box follows the photograph 1230 twips beyond it, but
        // its text ends before the photograph's edge.
        QTest::newRow("Kerala Move All right 75") << 13 << "frmKLPrintSetup" << "False" << QList<int>{30}
                                                  << QList<int>{75} << false;
        QTest::newRow("Kerala photograph 15 wider") << 13 << "frmKLPrintSetup" << "False" << QList<int>{29}
                                                    << QList<int>{15} << false;
        QTest::newRow("Kerala photograph 1000 wider") << 13 << "frmKLPrintSetup" << "True" << QList<int>{29}
                                                      << QList<int>{1000} << false;
        // Shipped values, a box stepped up and back, on a printer printing from 10 mm.
        QTest::newRow("Kerala, 10 mm") << 13 << "frmKLPrintSetup" << "False" << QList<int>{0} << QList<int>{0} << true;
        QTest::newRow("West Bengal, 10 mm") << 27 << "frmWBPrintSetup" << "False" << QList<int>{0} << QList<int>{0}
                                            << true;
        QTest::newRow("Tripura, 10 mm") << 24 << "frmWBPrintSetup" << "True" << QList<int>{0} << QList<int>{0} << true;
        QTest::newRow("default, 10 mm") << 5 << "frmDLPrintSetup" << "False" << QList<int>{0} << QList<int>{0} << true;
    }

    // Values that keep everything the certificate prints on the paper save, however far a box's
    // empty end reaches; the print type chosen and the other one.
    void savesWhatPrintsOnThePaper()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(QString, withLabel);
        QFETCH(QList<int>, boxes);
        QFETCH(QList<int>, by);
        QFETCH(bool, tenMm);
        const Window& w = windowNamed(window);
        writeShipped(w);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel));
        const QString folder = qEnvironmentVariable(Printer::PrintToVariable);
        if (tenMm) {
            qunsetenv(Printer::PrintToVariable);
            PrinterChoice::useFakePrinters({QStringLiteral("Counter Laser")}, QStringLiteral("Counter Laser"));
            Printer::usePrintableArea([](const QString&, const QPageLayout&) {
                return Printer::PrintableArea{QSizeF(11900, 16840), QMarginsF(567, 567, 567, 567)};
            });
        }
        PageSetupDialog* d = open(w, state);
        QVariantList expected = storedRow(w);
        for (int k = 0; k < boxes.size(); ++k) {
            const double v = expected[boxes[k]].toDouble() + by[k];
            d->Text1[boxes[k]]->setText(boxText(v));
            expected[boxes[k]] = v;
        }
        clickSpinner(d, boxes[0], 1);
        clickSpinner(d, boxes[0], -1);
        fx.script->answerOk();
        d->cmdSave->click();
        if (tenMm) {
            qputenv(Printer::PrintToVariable, folder.toLocal8Bit());
            Printer::useSystemPrintableArea();
            PrinterChoice::useSystemPrinters();
        }
        QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
        const QVariantList after = storedRow(w);
        for (int c = 0; c < w.columns; ++c)
            QCOMPARE(after[c].toDouble(), expected[c].toDouble());
    }

    // The default layout's top limit comes from what prints: the "Serial No." row places a label
    // nothing writes, so Move All up is refused by an item that prints, further up.
    void defaultTopLimitFromWhatPrints()
    {
        writeShipped(DL);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("False")));
        PageSetupDialog* d = open(DL);
        OffPaper::typeInto(d, {QStringLiteral("49=-3500")});
        fx.script->answerOk();
        d->cmdSave->click();
        const std::optional<OffPaper::Refusal> refusal = OffPaper::read(fx.script->last().text);
        QVERIFY2(refusal, qPrintable(fx.script->last().text));
        QVERIFY2(!refusal->item.contains(QStringLiteral("Serial No.")), qPrintable(refusal->item));
        QCOMPARE(refusal->edge, QStringLiteral("top"));
        QVERIFY2(refusal->twips < 2056 - 200, qPrintable(QString::number(refusal->twips)));
    }

    // How far and where: the vehicle number's box, 1812 twips wide by design, at 8000 plus Move
    // All 2000 from the printer's corner reaches past the right edge of the page the print goes
    // out on by the rest, rounded up to a whole twip; nothing else leaves the paper, so the alert
    // names no further item.
    void offPaperHowFar()
    {
        writeShipped(WB);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("False")));
        PageSetupDialog* d = open(WB);
        OffPaper::typeInto(d, {QStringLiteral("0=8000"), QStringLiteral("20=2000")});
        fx.script->answerOk();
        d->cmdSave->click();
        const std::optional<OffPaper::Refusal> refusal = OffPaper::read(fx.script->last().text);
        QVERIFY2(refusal, qPrintable(fx.script->last().text));
        const Report::ReportDesign& design = WBPrintDesign();
        const double right = Printer::LeastOrigin + 8000 + 2000 + design.sections[2].controls[25].width;
        // The PDF page the print goes out on is 595 pt wide (11900 twips), not A4's 11906.
        QCOMPARE(refusal->twips, int(std::ceil(right - 11900)));
        QCOMPARE(refusal->printType, QStringLiteral("without label"));
        QCOMPARE(refusal->more, 0);
    }

    void boundary_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("saves");
        // The photograph's top (1181 shipped) from the printer's corner (6 mm, 340.16 twips):
        // 15316 twips high it ends 0.16 twips inside the paper, 15317 high 0.84 beyond it.
        QTest::newRow("just inside") << "15316" << true;
        QTest::newRow("just outside") << "15317" << false;
    }

    // The edge itself: the photograph's height typed just short of the paper's bottom edge saves,
    // one twip more is refused as one twip beyond it.
    void boundary()
    {
        QFETCH(QString, height);
        QFETCH(bool, saves);
        writeShipped(WB);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("False")));
        QCOMPARE(Printer::LeastOrigin + 1181 + 15316 <= WBPrintDesign().pageHeight, true);
        PageSetupDialog* d = open(WB);
        d->Text1[WBAlign::ImageHeight]->setText(height);
        fx.script->answerOk();
        d->cmdSave->click();
        QCOMPARE(fx.script->shown().size(), 1);
        const QVariant stored = storedRow(WB)[WBAlign::ImageHeight];
        if (saves) {
            QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
            QCOMPARE(stored.toDouble(), height.toDouble());
        } else {
            const std::optional<OffPaper::Refusal> refusal = OffPaper::read(fx.script->last().text);
            QVERIFY2(refusal, qPrintable(fx.script->last().text));
            QCOMPARE(refusal->item, QStringLiteral("The item \"Image\""));
            QCOMPARE(refusal->edge, QStringLiteral("bottom"));
            QCOMPARE(refusal->twips, 1);
            QCOMPARE(stored.toDouble(), 1200.0);
        }
    }

    void onPaperSaves_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("moveLeftBox");
        QTest::newRow("West Bengal") << 27 << "frmWBPrintSetup" << 20;
        QTest::newRow("Orissa") << 20 << "frmWBPrintSetup" << 20;
        QTest::newRow("Tripura") << 24 << "frmWBPrintSetup" << 20;
        QTest::newRow("Bihar") << 3 << "frmWBPrintSetup" << 20;
        QTest::newRow("Nagaland") << 19 << "frmWBPrintSetup" << 20;
        QTest::newRow("default") << 5 << "frmDLPrintSetup" << 48;
        QTest::newRow("Kerala") << 13 << "frmKLPrintSetup" << 30;
    }

    // The shipped values save as they always did, and so does a small move of everything (one
    // click of each Move All spinner, right and up): exactly the boxes, stored.
    void onPaperSaves()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(int, moveLeftBox);
        const Window& w = windowNamed(window);
        writeShipped(w);
        const QVariantList row = storedRow(w);
        for (const QString& withLabel : {QStringLiteral("False"), QStringLiteral("True")}) {
            QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel));
            PageSetupDialog* d = open(w, state);
            clickSpinner(d, 0, 1); // Save enabled, nothing changed
            clickSpinner(d, 0, -1);
            QVERIFY(d->cmdSave->isEnabled());
            fx.script->answerOk();
            d->cmdSave->click();
            QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
            QCOMPARE(storedRow(w), row);

            clickSpinner(d, moveLeftBox, 1);
            clickSpinner(d, moveLeftBox + 1, -1);
            fx.script->answerOk();
            d->cmdSave->click();
            QCOMPARE(fx.script->last().text, QStringLiteral("data has been saved successfully"));
            QVariantList moved = row;
            moved[moveLeftBox] = row[moveLeftBox].toDouble() + w.step;
            moved[moveLeftBox + 1] = row[moveLeftBox + 1].toDouble() - w.step;
            const QVariantList after = storedRow(w);
            for (int c = 0; c < w.columns; ++c)
                QCOMPARE(after[c].toDouble(), moved[c].toDouble());
            d->cmdClose->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            writeRow(w, [&row](int c) { return row[c].toDouble(); });
        }
    }

    // The next certificate prints at what Save stored: Move All moved by 20 twips right and 10
    // up moves every value by that much in the report and by 1 and 0.5 points in the PDF.
    void nextPrintUsesSavedValues()
    {
        const QVariantList row = shipped.value(QString::fromLatin1(DL.name));
        writeRow(DL, [&row](int c) { return row[c].toDouble(); });
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("False")));
        testWindowWith();
        writePhoto(QStringLiteral("P42.qzp"));

        app().StateIndex = DL.state;
        QStringList pdfs;
        // Prints the certificate and closes it; the model as printed.
        const auto printOnce = [&]() -> std::optional<Report::ReportModel> {
            MainToolbar::setEnabled(TbButton::Print, true);
            fx.click("btnPrint");
            dsrDLPrint* r = dsrDLPrint::loaded();
            if (!r || !Print_Prom::loaded())
                return std::nullopt;
            const Report::ReportModel model = r->Model;
            const QStringList before = printedFiles(fx);
            Print_Prom::loaded()->OKButton->click();
            for (const QString& f : printedFiles(fx))
                if (!before.contains(f))
                    pdfs << f;
            fx.click("btnExit");
            return model;
        };
        const std::optional<Report::ReportModel> first = printOnce();
        QVERIFY(first);

        PageSetupDialog* d = open(DL);
        QCOMPARE(d->Option1[1]->isChecked(), true);
        clickSpinner(d, DLAlign::MoveAllLeft, 4);
        clickSpinner(d, DLAlign::MoveAllTop, -2);
        fx.script->answerOk();
        d->cmdSave->click();
        d->cmdClose->click();
        const std::optional<Report::ReportModel> second = printOnce();
        QVERIFY(second);

        for (int p : {61, 62, 72, 74, 116}) {
            QCOMPARE(second->control(3, p).left - first->control(3, p).left, 20.0);
            QCOMPARE(second->control(3, p).top - first->control(3, p).top, -10.0);
        }
        QCOMPARE(pdfs.size(), 2);
        const QPointF before = wordPlace(pdfs[0], QStringLiteral("DL3CAB1234"));
        const QPointF after = wordPlace(pdfs[1], QStringLiteral("DL3CAB1234"));
        QVERIFY(before.x() >= 0 && after.x() >= 0);
        QVERIFY2(qAbs(after.x() - before.x() - 1.0) < 0.05, qPrintable(QString::number(after.x() - before.x())));
        QVERIFY2(qAbs(after.y() - before.y() + 0.5) < 0.05, qPrintable(QString::number(after.y() - before.y())));
    }
};

QTEST_MAIN(TestPageSetup)
#include "tst_page_setup.moc"
