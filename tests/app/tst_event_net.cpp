// The last net at the program's event delivery (TovixApplication): a failure that gets past its
// handler is told and the program goes on. This executable runs under the program's own
// application object, as the program does.
#include "dialog_script.h"

#include "app/tovix_application.h"
#include "platform/tovix_error.h"

#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

void fail(const QString& kind)
{
    if (kind == u"TovixError")
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("The database 'Tovix_Database.sqlite' could not be read."));
    if (kind == u"std::exception")
        throw std::runtime_error("no room for the list");
    throw 42;
}

QString toldFor(const QString& kind)
{
    if (kind == u"TovixError")
        return TovixApplication::escapedText(ErrorNo::PathFileAccess,
                                             QStringLiteral("The database 'Tovix_Database.sqlite' could not be read."));
    return TovixApplication::unexpectedText(kind == u"std::exception" ? QStringLiteral("no room for the list") : QString());
}

// Fails at every key that reaches the object it watches.
class FailingFilter : public QObject
{
public:
    explicit FailingFilter(QString kind) : m_kind(std::move(kind)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            fail(m_kind);
        return false;
    }

private:
    QString m_kind;
};

} // namespace

class TestEventNet : public QObject
{
    Q_OBJECT

private slots:
    // Whatever way a handler is reached (a queued call, a timer, a button's click, an event
    // filter) and whatever it throws, the failure is told in a critical box, that event alone is
    // lost, and the events after it are handled as ever.
    void failureThatGetsPastItsHandler_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("kind");
        for (const char* way : {"queued call", "timer", "click", "event filter"})
            for (const char* kind : {"TovixError", "std::exception", "anything else"})
                QTest::addRow("%s, %s", way, kind) << QString::fromLatin1(way) << QString::fromLatin1(kind);
    }
    void failureThatGetsPastItsHandler()
    {
        QFETCH(QString, way);
        QFETCH(QString, kind);
        DialogScript script;
        script.answerOk();
        QPushButton button(QStringLiteral("Set"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        FailingFilter filter(kind);
        if (way == u"queued call") {
            QMetaObject::invokeMethod(&button, [kind] { fail(kind); }, Qt::QueuedConnection);
        } else if (way == u"timer") {
            QTimer::singleShot(0, &button, [kind] { fail(kind); });
        } else if (way == u"click") {
            connect(&button, &QPushButton::clicked, &button, [kind] { fail(kind); });
            QTest::mouseClick(&button, Qt::LeftButton);
        } else {
            button.installEventFilter(&filter);
            QTest::keyClick(&button, Qt::Key_A);
            button.removeEventFilter(&filter);
        }
        bool after = false;
        QMetaObject::invokeMethod(&button, [&after] { after = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(after);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, toldFor(kind));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script.last().title, QString::fromLatin1(Dialogs::ProgramTitle));
        QCOMPARE(script.unexpected(), 0);

        // The button still works.
        disconnect(&button, &QPushButton::clicked, nullptr, nullptr);
        int clicks = 0;
        connect(&button, &QPushButton::clicked, &button, [&clicks] { ++clicks; });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A failure in a nested event loop (a message box's, a progress window's) ends the event it
    // came in, not the loop nor the handler that runs the loop: that handler goes on to its end.
    void failureInANestedLoopEndsOnlyItsEvent()
    {
        DialogScript script;
        script.answerOk();
        QObject receiver;
        bool handlerEnded = false;
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                QEventLoop loop;
                QMetaObject::invokeMethod(&receiver, [] { fail(QStringLiteral("TovixError")); }, Qt::QueuedConnection);
                QTimer::singleShot(50, &loop, &QEventLoop::quit);
                loop.exec();
                handlerEnded = true;
            },
            Qt::QueuedConnection);
        QTRY_VERIFY(handlerEnded);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, toldFor(QStringLiteral("TovixError")));
    }
};

int main(int argc, char** argv)
{
    TovixApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestEventNet test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_event_net.moc"
