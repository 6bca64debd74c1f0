// scripts/install-deps.sh, which make run and make test call first, on a machine where every
// package is there already: it says so in one line and installs nothing. The package database is
// a stand-in dpkg-query that reports every package installed, and apt-get and sudo are stand-ins
// that fail, so the test never touches the machine's packages.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestInstallDeps : public QObject
{
    Q_OBJECT

    static void writeTool(const QString& path, const QByteArray& body)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

private slots:
    void nothingMissingSaysSoInOneLine()
    {
        const QString script = QFINDTESTDATA("../../scripts/install-deps.sh");
        QVERIFY(!script.isEmpty());
        QTemporaryDir bin;
        writeTool(bin.filePath("dpkg-query"), "printf 'install ok installed'\n");
        for (const char* tool : {"apt-get", "sudo"})
            writeTool(bin.filePath(QString::fromLatin1(tool)), "echo \"$0 must not run\" >&2; exit 9\n");

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", bin.path() + ":" + env.value("PATH"));
        run.setProcessEnvironment(env);
        run.start("bash", {script});
        QVERIFY(run.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const QStringList lines = QString::fromLocal8Bit(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QLatin1String("already installed")), qPrintable(lines[0]));
    }
};

QTEST_GUILESS_MAIN(TestInstallDeps)
#include "tst_install_deps.moc"
