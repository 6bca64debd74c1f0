#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Which way the program's folders may include each other. The top (src/app: main.cpp, start-up,
// the main window and its toolbar, the login window, the about box) opens the windows; the
// windows (install, inspection, certificates, reports, settings) stand on the session they share
// (src/session), which stands on the analyser's protocols and the platform. Nothing includes
// upwards: a window that needs something of the main window gets it through the session's
// WindowHost.

namespace {

// Lower is further down.
int level(const QString& folder)
{
    static const QHash<QString, int> levels{
        {QStringLiteral("platform"), 0},     {QStringLiteral("analyser"), 1},
        {QStringLiteral("session"), 2},      {QStringLiteral("install"), 3},
        {QStringLiteral("inspection"), 3},   {QStringLiteral("certificates"), 3},
        {QStringLiteral("reports"), 3},      {QStringLiteral("settings"), 3},
        {QStringLiteral("app"), 4},
    };
    return levels.value(folder, -1);
}

QString srcFolder()
{
    return QFINDTESTDATA("../../src");
}

} // namespace

class TstIncludeDirection : public QObject
{
    Q_OBJECT

private slots:
    void everyFolderHasALevel()
    {
        const QString src = srcFolder();
        QVERIFY2(!src.isEmpty(), "the source tree is not beside the tests");
        QDirIterator it(src, QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString folder = QFileInfo(it.next()).fileName();
            QVERIFY2(level(folder) >= 0, qPrintable(QStringLiteral("src/%1 has no place in the order").arg(folder)));
        }
    }

    void nothingIncludesAFolderAboveIt()
    {
        const QString src = srcFolder();
        QVERIFY(!src.isEmpty());
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([a-z_]+)/[^\"]+\""),
                                                QRegularExpression::MultilineOption);
        QStringList upwards;
        int files = 0;
        QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(src.size() + 1);
            const QString folder = relative.section(u'/', 0, 0);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext()) {
                const QString target = matches.next().captured(1);
                if (level(target) > level(folder))
                    upwards << QStringLiteral("src/%1 includes %2/").arg(relative, target);
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(upwards.isEmpty(), qPrintable(upwards.join(u'\n')));
    }
};

QTEST_MAIN(TstIncludeDirection)
#include "tst_include_direction.moc"
