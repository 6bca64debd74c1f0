// The layout table: every state index, those outside 0 to 28 included, names one builder's
// report, page-setup window, caption and alignment table; the print sequence, the page setup and
// the close step all follow it.
#include "certificate_world.h"

#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/dl_certificate.h"

#include <QPushButton>
#include <QTest>

using namespace CertificateWorld;

class TestCertificateLayout : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init()
    {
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
        const CertificateLayoutRow& row = CertificateLayout(state);
        QCOMPARE(QString::fromLatin1(row.report), report);
        QCOMPARE(QString::fromLatin1(row.pageSetup), window);
        QCOMPARE(QString::fromLatin1(row.alignmentTable), table);
        QCOMPARE(row.afterBuilder != nullptr, state == 27);

        MainToolbar::setEnabled(TbButton::Print, true);
        fx.click("btnPrint");
        CertificateReport* shown = LoadedCertificateReport(state);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->objectName(), report);
        const char* title = state == 7 ? "GJ Test Report" : state == 23 ? "DataReport1" : "Test Report";
        QCOMPARE(shown->windowTitle(), QString::fromLatin1(title));
        Print_Prom::loaded()->CancelButton->click();
        fx.click("btnExit");
        QVERIFY(!LoadedCertificateReport(state));
        QVERIFY(!app().Flags.OpenFlagCertificate);

        fx.click("btnPageSetup");
        auto* dialog = fx.mw->findChild<QDialog*>(window);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), caption);
        dialog->reject();
    }
};

QTEST_MAIN(TestCertificateLayout)
#include "tst_certificate_layout.moc"
