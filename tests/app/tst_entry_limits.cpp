// The boxes with a declared limit (the centre's details in the wizard and the settings window,
// a make or a model, the calibration details, the printout headings, the counters): whatever
// way the operator puts text in (Ctrl+V, Shift+Insert, the context menu's Paste, the middle
// button's paste of the selection, a drop), the box keeps its limit; the label and station codes
// never take the month export's separator; text the program sets stays whole.
#include "centre_fixture.h"
#include "dialog_script.h"
#include "test_env.h"
#include "window_driver.h"

#include "inspection/frm_new.h"
#include "install/install_wizard.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "settings/frm_settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

enum class Way { CtrlV, ShiftInsert, ContextMenu, MiddleButton, Drop };

const char* nameOf(Way way)
{
    switch (way) {
    case Way::CtrlV: return "Ctrl+V";
    case Way::ShiftInsert: return "Shift+Insert";
    case Way::ContextMenu: return "context menu Paste";
    case Way::MiddleButton: return "middle button";
    case Way::Drop: return "drop";
    }
    return "?";
}

// Puts text into the box the way the operator does. False when this platform has no such way
// (the offscreen platform keeps no selection for the middle button) or it could not be driven.
bool putIn(QLineEdit* box, const QString& text, Way way)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QPoint middle = box->rect().center();
    switch (way) {
    case Way::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return true;
    case Way::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case Way::ContextMenu: {
        clipboard->setText(text);
        QContextMenuEvent open(QContextMenuEvent::Mouse, middle, box->mapToGlobal(middle));
        QApplication::sendEvent(box, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLatin1String("&Paste")))
                paste = a;
        if (paste)
            paste->trigger();
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return paste != nullptr;
    }
    case Way::MiddleButton:
        if (!clipboard->supportsSelection())
            return false;
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, middle);
        return true;
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(QPointF(middle), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        return true;
    }
    }
    return false;
}

} // namespace

class TestEntryLimits : public QObject
{
    Q_OBJECT

    CentreFixture fx;
    std::unique_ptr<DialogScript>& script = fx.script;
    QPointer<frmNew> testWindow;

    // The window holding the box, shown and active, and the box ready for the operator.
    QLineEdit* openBox(const QString& window, const QString& name)
    {
        QWidget* w = nullptr;
        if (window == "wizard") {
            ShowCentreDetails();
            w = TestEnv::visibleWindow(QStringLiteral("frmCentreDetails"));
        } else if (window == "test window") {
            openNewTestWindow(testWindow);
            w = testWindow;
            chooseUpToTheMake(testWindow);
            choose(list(w, "cboMake"), QStringLiteral("Others"));
            if (name == "Text1_10") {
                script->answerOk(); // "Enter the New model name."
                choose(list(w, "cboModel"), QStringLiteral("Others"));
            }
        } else {
            frmSettings* s = frmSettings::load();
            s->showModal();
            QLineEdit* b = s->findChild<QLineEdit*>(name);
            for (QWidget* p = b; p; p = p->parentWidget())
                if (s->SSTab1->indexOf(p) >= 0)
                    s->SSTab1->setCurrentWidget(p);
            if (name.startsWith(QLatin1String("Text2_")))
                s->cmdEdit->click();
            w = s;
        }
        if (!w || !QTest::qWaitForWindowActive(w))
            return nullptr;
        auto* b = w->findChild<QLineEdit*>(name);
        if (b && b->isVisible() && b->isEnabled() && !b->isReadOnly()) {
            b->setFocus(Qt::MouseFocusReason);
            return b;
        }
        return nullptr;
    }

private slots:
    void init() { fx.start(); }
    void cleanup() { QVERIFY2(fx.finish(), "a box came unasked or an answer was left unused"); }

    void everyWayInKeepsTheLimit_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("sample"); // what is put in, repeated past the limit
        const QString words = QStringLiteral("K;NETIC ENGINEERING LTD (PUNE), SATARA ROAD ");
        const QString digits = QStringLiteral("1234567890");
        const int centre[] = {30, 30, 30, 30, 30, 3, 10, 10, 12};
        for (int i = 0; i < 9; ++i) {
            const QString refused = i == 5 || i == 6 ? QStringLiteral(";") : QString();
            QTest::addRow("wizard Text1_%d", i) << "wizard" << QStringLiteral("Text1_%1").arg(i) << centre[i] << refused << words;
            QTest::addRow("settings Text2_%d", i) << "settings" << QStringLiteral("Text2_%1").arg(i) << centre[i] << refused << words;
        }
        QTest::newRow("settings txtMake") << "settings" << "txtMake" << 30 << "" << words;
        QTest::newRow("settings txtModel") << "settings" << "txtModel" << 30 << "" << words;
        const int calibration[] = {142, 142, 142, 0, 0, 94, 94, 94, 94, 64, 94, 62, 62};
        for (int i = 0; i < 13; ++i)
            if (calibration[i] > 0)
                QTest::addRow("calibration Text1_%d", i) << "calibration" << QStringLiteral("Text1_%1").arg(i)
                                                         << calibration[i] << "" << words;
        for (int i = 0; i < 3; ++i)
            QTest::addRow("headings Text6_%d", i) << "settings" << QStringLiteral("Text6_%1").arg(i) << 24 << "" << words;
        QTest::newRow("counters Text16") << "settings" << "Text16" << 6 << "" << digits;
        QTest::newRow("counters Text18") << "settings" << "Text18" << 6 << "" << digits;
        QTest::newRow("test window make under Others") << "test window" << "Text1_9" << 30 << "" << words;
        QTest::newRow("test window model under Others") << "test window" << "Text1_10" << 30 << "" << words;
    }
    void everyWayInKeepsTheLimit()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, limit);
        QFETCH(QString, refused);
        QFETCH(QString, sample);
        QLineEdit* b = openBox(window, box);
        QVERIFY2(b, qPrintable(box));

        QString longer = sample;
        while (longer.size() < limit + 20)
            longer += sample;
        QString fits = longer;
        for (const QChar c : refused)
            fits.remove(c);
        fits = fits.left(limit);

        for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::MiddleButton, Way::Drop}) {
            b->clear();
            if (!putIn(b, longer, way)) {
                // Only the middle button may be missing, and not where the X run asks for it.
                QVERIFY2(way == Way::MiddleButton && !qEnvironmentVariableIsSet("TOVIX_TEST_SELECTION"), nameOf(way));
                continue;
            }
            QVERIFY2(b->text() == fits, qPrintable(QStringLiteral("%1: \"%2\"").arg(nameOf(way), b->text())));
            // A full box takes nothing more, however it comes.
            putIn(b, sample.left(3), way);
            QVERIFY2(b->text() == fits, qPrintable(QStringLiteral("%1 on a full box: \"%2\"").arg(nameOf(way), b->text())));
            // Replacing a selection: what is selected makes room.
            b->setSelection(0, 3);
            if (way == Way::CtrlV || way == Way::ShiftInsert || way == Way::ContextMenu) {
                const QString other = sample.at(0).isDigit() ? QStringLiteral("987654") : QStringLiteral("QRSTUV");
                putIn(b, other, way);
                QCOMPARE(b->text(), (other.left(3) + fits.mid(3)).left(limit));
            }
        }
        if (!refused.isEmpty()) {
            b->clear();
            QTest::keyClicks(b, QStringLiteral("A;B"));
            QCOMPARE(b->text(), QStringLiteral("AB"));
        }
        // Text the program sets stays whole, and nothing is added to it.
        b->setText(longer);
        QCOMPARE(b->text(), longer);
        b->end(false);
        QVERIFY(putIn(b, sample.left(1), Way::CtrlV));
        QCOMPARE(b->text(), longer);
    }

    // The middle button pastes the selection, which only a platform with one keeps: the cases
    // above run again on X (a virtual display), where every way in is there.
    void everyWayInOnX()
    {
        if (QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has the selection: everyWayInKeepsTheLimit covered the middle button");
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        QVERIFY2(!xvfb.isEmpty(), "xvfb-run is missing (scripts/install-deps.sh installs it)");
        QProcess run;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        e.insert(QStringLiteral("TOVIX_TEST_SELECTION"), QStringLiteral("1"));
        run.setProcessEnvironment(e);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                         QCoreApplication::applicationFilePath(), QStringLiteral("everyWayInKeepsTheLimit")});
        QVERIFY(run.waitForFinished(240000));
        const QByteArray output = run.readAll();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
        QVERIFY2(!output.contains("SKIP") && output.contains("PASS   : TestEntryLimits::everyWayInKeepsTheLimit"),
                 output.constData());
    }
};

QTEST_MAIN(TestEntryLimits)
#include "tst_entry_limits.moc"
