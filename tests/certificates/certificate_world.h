#pragma once

// What the certificate tests share: a main window with the centre's details, photographs as the
// save leaves them, a test window holding a test, a saved test shown in the saved-test window,
// the toolbar's state in one line, and the text of a printed PDF.

#include "main_window_fixture.h"
#include "speed_limit.h"
#include "stored_tests.h"
#include "window_driver.h"

#include "session/app_state.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"
#include "certificates/common/print_prom.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/program_folder.h"
#include "platform/report/report.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlRecord>

namespace CertificateWorld {

inline void setCentre()
{
    App& a = app();
    a.CentreName = QStringLiteral("CITY PUC CENTRE");
    a.CentreAddress1 = QStringLiteral("PLOT 7");
    a.CentreAddress2 = QStringLiteral("RING ROAD");
    a.CentreAddress3 = QStringLiteral("NEW DELHI");
    a.CentreLabelCode = QStringLiteral("AB");
    a.CentreStationCode = QStringLiteral("017");
}

inline QString photoPath(const QString& name)
{
    return ProgramFolder::picturePath() + u'/' + name;
}

// A photograph as the save leaves it: JPEG data under its ".qzp" name.
inline void writePhoto(const QString& name, const QSize& size = QSize(320, 240))
{
    QDir().mkpath(ProgramFolder::picturePath());
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(photoPath(name), "JPG"));
}

// Sets a list's text without running its handlers (adding the entry when the list lacks it).
inline void setList(QComboBox* list, const QString& text)
{
    const QSignalBlocker block(list);
    int i = list->findText(text, Qt::MatchExactly);
    if (i < 0) {
        list->addItem(text);
        i = list->count() - 1;
    }
    list->setCurrentIndex(i);
}

struct TestValues
{
    QString number = QStringLiteral("AB017000042");
    QString result = QStringLiteral("PASS");
    QString fuel = QStringLiteral("Petrol");
    bool biFuel = false;
    QString vehicleType = QStringLiteral("2W Mfg After 31st Mar 2000");
    QString month = QStringLiteral("Mar");
};

// The test window holding a test, as its boxes and lists show it after Stop and Save.
inline frmNew* testWindowWith(const TestValues& v = {})
{
    QPointer<frmNew> w;
    openNewTestWindow(w);
    const auto set = [&](int i, const char* t) { w->Text1[i]->setText(QString::fromLatin1(t)); };
    w->Text1[0]->setText(v.number);
    set(1, "RINA DAS");
    set(5, "05/Mar/16");
    set(6, "10:15 AM");
    set(7, "DL3CAB1234");
    set(8, "2011");
    set(20, "1.20");
    set(14, "1.25");
    set(15, "1200");
    set(16, "800");
    w->Text1[28]->setText(v.result);
    setList(w->cboVehTyp, v.vehicleType);
    setList(w->cboEngTyp, QStringLiteral("4 Stroke"));
    setList(w->cboMake, QStringLiteral("HONDA"));
    setList(w->cboModel, QStringLiteral("ACTIVA"));
    setList(w->CBO_Month, v.month);
    if (v.fuel.isEmpty()) {
        const QSignalBlocker block(w->cboFuel);
        w->cboFuel->setCurrentIndex(-1);
    } else {
        setList(w->cboFuel, v.fuel);
    }
    {
        const QSignalBlocker block(w->chkBiFuel);
        w->chkBiFuel->setChecked(v.biFuel);
    }
    w->txtRegCO[0]->setText(QStringLiteral("3.5"));
    w->txtRegHC[0]->setText(QStringLiteral("4500"));
    w->txtRegRHC[0]->setText(QStringLiteral("5000"));
    app().CertificateSerial = v.result == u"PASS" ? 42 : 0;
    MainToolbar::setEnabled(TbButton::Print, true);
    return w;
}

// The saved-test window showing a stored test.
inline frmOpen* savedTestShown(const MainWindowFixture& fx, const QMap<int, QVariant>& overrides = {})
{
    using namespace SavedTests;
    const QVariantList row = storedTestRow(overrides);
    insertStoredRow(row);
    writePhoto(row[Col::Picture].toString());
    fx.click("btnOpen");
    frmOpen* w = frmOpen::loaded();
    auto* m = qobject_cast<SavedTestListModel*>(w->cboPuccNo->model());
    const int r = m ? m->findFetched(row[Col::PUCCNo].toString()) : -1;
    if (r < 0)
        qFatal("stored test not listed");
    w->cboPuccNo->setCurrentIndex(r);
    emit w->cboPuccNo->activated(r);
    return w;
}

// The rest of the centre row and of the start-up state that certificate start handlers print.
inline void setCentreExtras()
{
    App& a = app();
    a.CentreLicenceNo = QStringLiteral("LIC/77");
    a.CentrePhone = QStringLiteral("033 2222 1111");
    a.TemperatureUnit = QString(QChar(0xB0)) + QStringLiteral(" C");
    a.IdentificationString = QStringLiteral("TOVIX 2.3.00 ID 1234");
}

// A passed (AB017000042, photograph P42.qzp) or failed (FAB017000007, F7.qzp) petrol test of
// DL3CAB1234, made on 05/Mar/2016, shown in the test window (form 1) or the saved-test window
// (form 2). Returns the certificate number.
inline QString showTest(const MainWindowFixture& fx, int form, bool passed)
{
    const QString number = passed ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000007");
    const QString photo = passed ? QStringLiteral("P42.qzp") : QStringLiteral("F7.qzp");
    if (form == 1) {
        TestValues v;
        v.number = number;
        v.result = passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        testWindowWith(v);
        writePhoto(photo);
    } else {
        using namespace SavedTests;
        savedTestShown(fx, {{Col::PUCCNo, number},
                            {Col::Picture, photo},
                            {Col::CerNo, passed ? 42.0 : 0.0},
                            {Col::Result, passed ? "PASS" : "FAIL"},
                            {Col::VehicleNo, "DL3CAB1234"}});
    }
    return number;
}

// Replaces the one row of an alignment table (one of our own table names) by these values, every
// value bound; an empty list leaves the table without a row.
inline void setAlignmentRow(const char* table, const QVariantList& values)
{
    sqlExec(QStringLiteral("delete from ") + QString::fromLatin1(table));
    if (values.isEmpty())
        return;
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    sqlExec(QStringLiteral("insert into %1 values (%2)").arg(QString::fromLatin1(table), marks.join(u',')), values);
}

inline QString caption(const Report::Section& s, int position)
{
    return s.control(position).caption;
}

inline QPointF place(const Report::Control& c)
{
    return {c.left, c.top};
}

// Expected captions by position, compared in one go: "position: caption" of each.
using Captions = QList<std::pair<int, QString>>;
inline QStringList captionsAt(const Report::Section& s, const Captions& expected)
{
    QStringList out;
    for (const auto& [position, text] : expected)
        out << QString::number(position) + QStringLiteral(": ") + caption(s, position);
    return out;
}
inline QStringList captionsExpected(const Captions& expected)
{
    QStringList out;
    for (const auto& [position, text] : expected)
        out << QString::number(position) + QStringLiteral(": ") + text;
    return out;
}

// The toolbar once a certificate printed from that record window (1 test, 2 saved test) closed.
inline QString toolbarAfterCertificate(int form)
{
    return form == 1 ? QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close")
                     : QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Help+ Close");
}

// "New- Open+ ... Close": each button's key without "btn", enabled (+) or not (-), and the last
// button's caption.
inline QString toolbarState()
{
    QStringList parts;
    const std::pair<int, const char*> buttons[] = {
        {TbButton::New, "New"},         {TbButton::Open, "Open"},       {TbButton::Reports, "Reports"},
        {TbButton::Backup, "Backup"},   {TbButton::Settings, "Settings"}, {TbButton::PageSetup, "Setup"},
        {TbButton::Print, "Print"},     {TbButton::Help, "Help"}};
    for (const auto& [index, name] : buttons)
        parts << QString::fromLatin1(name) + (MainToolbar::isEnabled(index) ? u'+' : u'-');
    parts << MainToolbar::caption(TbButton::Exit);
    return parts.join(u' ');
}

inline const QString Locked = QStringLiteral("New- Open- Reports- Backup- Settings- Setup- Print- Help+ Close");

// The PDF's text, laid out, with runs of blanks made one.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

inline QStringList printedFiles(const MainWindowFixture& fx)
{
    QStringList out;
    for (const QString& f : QDir(fx.env->printFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out << fx.env->printFolder() + u'/' + f;
    return out;
}

// Milliseconds from Print to the certificate's preview shown with its prompt (-1 when the build
// failed); the prompt is cancelled and the certificate closed again.
inline qint64 printToPreviewMs(const MainWindowFixture& fx)
{
    QElapsedTimer t;
    t.start();
    fx.click("btnPrint");
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    Print_Prom* prompt = Print_Prom::loaded();
    if (!prompt)
        return -1;
    prompt->CancelButton->click();
    fx.click("btnExit");
    return ms;
}

// Print on the open print prompt: the text of the one PDF it writes ("" unless exactly one).
inline QString printOnPrompt(const MainWindowFixture& fx)
{
    Print_Prom::loaded()->OKButton->click();
    const QStringList files = printedFiles(fx);
    return files.size() == 1 ? pdfText(files[0]) : QString();
}

// The toolbar prints every layout is tried with: either record window, passed or failed, with or
// without captions.
inline void addPrintCases()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("withLabel");
    for (int form : {1, 2})
        for (bool passed : {true, false})
            for (bool withLabel : {true, false})
                QTest::addRow("%s, %s, %s", form == 1 ? "test window" : "saved test", passed ? "passed" : "failed",
                              withLabel ? "with captions" : "without captions")
                    << form << passed << withLabel;
}

// Milliseconds to build a certificate on a fresh model of the design (build(model)) and write
// its PDF.
template <class Build>
qint64 msToBuildAndPdf(const MainWindowFixture& fx, const Report::ReportDesign& design, Build build)
{
    QElapsedTimer t;
    t.start();
    Report::ReportModel m = Report::ReportModel::fromDesign(design);
    build(m);
    Printer::writePdf(m, fx.env->printFolder() + QStringLiteral("-speed.pdf"));
    return t.elapsed();
}

// The columns of a table in their order, as "select *" reads them.
inline QStringList tableColumns(const QString& table)
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"));
    QStringList names;
    for (int c = 0; c < q.record().count(); ++c)
        names << q.record().fieldName(c);
    return names;
}

} // namespace CertificateWorld
