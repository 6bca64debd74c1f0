// The layout table: every state index, those outside 0 to 28 included, names one builder's
// report, page-setup window, caption and alignment table; the print sequence, the page setup and
// the close step all follow it.
#include "certificate_world.h"

#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/tn/tn_certificate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace CertificateWorld;
using Dialogs::Answer;

// Each test starts its own main window through the fixture in init and must leave it in a state
// that finish accepts in cleanup.
class TestCertificateLayout : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init()
    {
        // The program-end handler is replaced by an empty lambda before start, so the main window
        // is started with a hook that does nothing.
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        setCentre();
    }
    void cleanup() { QVERIFY(fx.finish()); }

    void everyStateIndex_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        const auto row = [](int state, const char* report, const char* window, const char* caption, const char* table) {
            QTest::addRow("%d", state) << state << report << window << caption << table;
        };
        // States -1 and 29 to 30 fall to the default branch, the same as the unlisted states
        // inside 0 to 28. Some rows share a report and window: 0 and 13 both give Kerala, while 3,
        // 19, 20, 24 and 27 share dsrWBPrint and differ only in caption.
        for (int state = -1; state <= 30; ++state) {
            switch (state) {
            case 0:
            case 13:
                row(state, "dsrKLPrint", "frmKLPrintSetup", "Page setup of K.L Print Format", "tbl_KLAlignments");
                break;
            case 3: row(state, "dsrWBPrint", "frmWBPrintSetup", "Page Setup of Bihar Print format", "tbl_WBAlignments"); break;
            case 7: row(state, "dsrGJPrint", "frmGJPrintSetup", "Page setup of Gujarat Print Format", "tbl_GJAlignments"); break;
            case 12: row(state, "dsrKAPrint", "frmKAPrintSetup", "Page Setup of Karnataka Print format", "tbl_KAAlignments"); break;
            case 19: row(state, "dsrWBPrint", "frmWBPrintSetup", "Page Setup of Nagaland Print format", "tbl_WBAlignments"); break;
            case 20: row(state, "dsrWBPrint", "frmWBPrintSetup", "Page Setup of Orissa Print format", "tbl_WBAlignments"); break;
            case 23: row(state, "dsrTNPrint", "frmTNprintsetup", "Page Setup of Tamil Nadu Print format", "tbl_TNAlignments"); break;
            case 24: row(state, "dsrWBPrint", "frmWBPrintSetup", "Page Setup of Tripura Print format", "tbl_WBAlignments"); break;
            case 27: row(state, "dsrWBPrint", "frmWBPrintSetup", "Page Setup of West Bengal Print format", "tbl_WBAlignments"); break;
            default: row(state, "dsrDLPrint", "frmDLPrintSetup", "Page Setup of Delhi Print format", "tbl_DLAlignments"); break;
            }
        }
        // A far index, 1000, must also resolve to the Delhi row and not leave the table.
        row(1000, "dsrDLPrint", "frmDLPrintSetup", "Page Setup of Delhi Print format", "tbl_DLAlignments");
    }

    // Print builds and shows the row's report and Close unloads that same report; Page setup
    // shows the row's window with its caption.
    void everyStateIndex()
    {
        QFETCH(int, state);
        QFETCH(QString, report);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, table);
        app().StateIndex = state;
        // The table row is checked first; the toolbar steps below then check that Print and Page
        // setup follow the same row.
        const CertificateLayoutRow& row = CertificateLayout(state);
        QCOMPARE(QString::fromLatin1(row.report), report);
        QCOMPARE(QString::fromLatin1(row.pageSetup), window);
        QCOMPARE(QString::fromLatin1(row.alignmentTable), table);
        // Of all the states, only West Bengal (27) has a step run after its builder.
        QCOMPARE(row.afterBuilder != nullptr, state == 27);

        MainToolbar::setEnabled(TbButton::Print, true);
        fx.click("btnPrint");
        CertificateReport* shown = LoadedCertificateReport(state);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->objectName(), report);
        // Gujarat (7) and Tamil Nadu (23) each have their own window title; every other report is
        // titled "Test Report".
        const char* title = state == 7 ? "GJ Test Report" : state == 23 ? "DataReport1" : "Test Report";
        QCOMPARE(shown->windowTitle(), QString::fromLatin1(title));
        // Cancelling the prompt leaves the report open. Close must then unload it and clear the
        // open-certificate flag, or the next print would find it still loaded.
        Print_Prom::loaded()->CancelButton->click();
        fx.click("btnExit");
        QVERIFY(!LoadedCertificateReport(state));
        QVERIFY(!app().Flags.OpenFlagCertificate);

        fx.click("btnPageSetup");
        // The page-setup window is found by its object name, so the data's window column has to
        // match that name exactly.
        auto* dialog = fx.mw->findChild<QDialog*>(window);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), caption);
        // The window is rejected so that it does not stay open past the test into cleanup.
        dialog->reject();
    }

    void othersMakeAndModel_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("makeAt");
        QTest::addColumn<int>("modelAt");
        // makeAt and modelAt are caption positions in the section the layout prints into. For
        // example, Tamil Nadu's make is at 26 and its model at 23, read from TNCertificateSection.
        const struct
        {
            const char* name;
            int state, makeAt, modelAt;
        } layouts[] = {{"Karnataka", 12, 80, 81}, {"Gujarat", 7, 10, 11},     {"Tamil Nadu", 23, 26, 23},
                       {"West Bengal", 27, 131, 132}, {"default", 1, 63, 64}, {"Kerala", 13, 32, 74}};
        for (const auto& l : layouts)
            for (int form : {1, 2})
                QTest::addRow("%s, %s", l.name, form == 1 ? "test window" : "saved test")
                    << l.state << form << l.makeAt << l.modelAt;
    }

    // A make chosen as "Others" prints the make and model typed for it on every layout, straight
    // after the test as on a reprint of the stored test.
    void othersMakeAndModel()
    {
        QFETCH(int, state);
        QFETCH(int, form);
        QFETCH(int, makeAt);
        QFETCH(int, modelAt);
        app().StateIndex = state;
        const QString make = QStringLiteral("TATA SPL"), model = QStringLiteral("ACE 4X4");
        // In the test window, the make list shows "Others" while the model list keeps a real entry
        // (ACTIVA). The certificate must still print the typed boxes 9 and 10, not either list's
        // text.
        if (form == 1) {
            frmNew* w = testWindowWith();
            writePhoto(QStringLiteral("P42.qzp"));
            setList(w->cboMake, QStringLiteral("Others"));
            setList(w->cboModel, QStringLiteral("ACTIVA"));
            w->Text1[9]->setText(make);
            w->Text1[10]->setText(model);
        } else {
            using namespace SavedTests;
            // A stored test keeps the typed make and model in its own columns, so only those two
            // columns are overridden.
            savedTestShown(fx, {{Col::Make, make}, {Col::Model, model}});
        }
        fx.click("btnPrint");
        CertificateReport* shown = LoadedCertificateReport(state);
        QVERIFY(shown);
        // Tamil Nadu's values are in the section that TNCertificateSection gives, not in Section1
        // as on the other layouts.
        const Report::Section& s = state == 23 ? TNCertificateSection(*shown) : shown->Section1();
        QCOMPARE(caption(s, makeAt), make);
        QCOMPARE(caption(s, modelAt), model);

        if (state == 12 && form == 1)
            fx.script->answer(Answer::Yes); // printed well: the certificate closes
        // printOnPrompt returns an empty string unless exactly one PDF was written, so printing
        // none or two fails the contains check.
        const QString text = printOnPrompt(fx);
        QVERIFY2(text.contains(make) && text.contains(model) && !text.contains(QStringLiteral("Others")),
                 qPrintable(text));
        // Some layouts close the certificate after printing, so Close is pressed only when the
        // report is still loaded.
        if (LoadedCertificateReport(state))
            fx.click("btnExit");
    }

    void issuedValidityOnAReprint_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QVariant>("stored"); // the validity the test was issued with
        QTest::addColumn<QString>("upto");
        QTest::addColumn<QString>("notUpto");
        const struct
        {
            const char* name;
            int state;
            bool shortDate;
        } layouts[] = {{"Karnataka", 12, false}, {"Kerala", 13, false},  {"Tamil Nadu", 23, true},
                       {"Gujarat", 7, true},     {"West Bengal", 27, false}, {"default", 1, false}};
        for (const auto& l : layouts) {
            // A test made on 15/Dec/2026 is valid up to the day before the period ends: 6 months
            // gives 14/Jun/2027 and 3 months gives 14/Mar/2027. Short-date layouts (Tamil Nadu,
            // Gujarat) write the month as a number.
            const QString six = l.shortDate ? "14/06/2027" : "14/Jun/2027";
            const QString three = l.shortDate ? "14/03/2027" : "14/Mar/2027";
            QTest::addRow("%s, issued for 6 months", l.name) << l.state << QVariant("6 Months") << six << three;
            // A null Validity column stands for a test stored before validity was kept. Its
            // expected and forbidden dates swap: the 3-month date must print and the 6-month date
            // must not.
            QTest::addRow("%s, stored before: the setting", l.name) << l.state << QVariant() << three << six;
        }
    }

    // A test issued on 15/Dec/2026 for 6 months, reprinted after the centre switched to 3: every
    // layout prints the date (and Tamil Nadu the period) it was issued with. A test stored before
    // tests kept their validity goes by the setting.
    void issuedValidityOnAReprint()
    {
        QFETCH(int, state);
        QFETCH(QVariant, stored);
        QFETCH(QString, upto);
        QFETCH(QString, notUpto);
        app().StateIndex = state;
        // The setting is switched to 3 months before the stored test is shown, so any certificate
        // that goes by the setting gives the other date.
        fx.env->setSettings({{"Valid", "3 Months"}});
        using namespace SavedTests;
        savedTestShown(fx, {{Col::TestDate, "2026-12-15"}, {Col::Validity, stored}});
        fx.click("btnPrint");
        CertificateReport* shown = LoadedCertificateReport(state);
        QVERIFY(shown);
        if (state == 23)
            QCOMPARE(caption(TNCertificateSection(*shown), 60), stored.isNull() ? QStringLiteral("3 Months") : stored.toString());
        const QString text = printOnPrompt(fx);
        QVERIFY2(text.contains(upto) && !text.contains(notUpto), qPrintable(text));
        if (LoadedCertificateReport(state))
            fx.click("btnExit");
    }
};

// QTEST_MAIN builds the application object and runs every private slot, each one between init and
// cleanup.
QTEST_MAIN(TestCertificateLayout)
#include "tst_certificate_layout.moc"
