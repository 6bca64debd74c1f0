/*
 * Each TestEnv owns a temporary folder with program and config folders (prints only as a path) and
 * points the program folder, settings file and print variable at it. The constructor resets disk
 * stops, the clock, the camera and app state. The destructor closes every window and the database
 * before resetting them again, and the folder goes with m_dir after the body runs.
 */
#include "test_env.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/video_capture.h"
#include "session/app_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

TestEnv::TestEnv() : m_dir(std::make_unique<QTemporaryDir>())
{
    // No prints folder is made, so FailingPrinter::fail can put a file in its place.
    QDir(m_dir->path()).mkpath(QStringLiteral("program"));
    QDir(m_dir->path()).mkpath(QStringLiteral("config"));
    qputenv("TOVIX_PRINT_TO", printFolder().toLocal8Bit());
    ProgramFolder::setPath(programFolder());
    SettingsStore::setFilePath(settingsFile());
    // A stop ends nothing in a test: the test looks at what is left on the disk.
    DiskStop::clearForTests();
    DiskStop::setEnd([] {});
    Database::close();
    Clock::useSystem();
    // No test ever reaches a real camera, nor a camera or stand-in image named in the caller's
    // environment: "no image" unless the test gives a frame or configures an image.
    VideoCapture::useFakeFrame(QImage());
    qunsetenv("TOVIX_CAMERA");
    qunsetenv("TOVIX_CAMERA_IMAGE");
    // Last, after the folders, settings and database have been pointed at this world.
    resetApp();
}

TestEnv::~TestEnv()
{
    // Windows are deleted before the database closes and global state is reset.
    closeAllWindows();
    Database::close();
    DiskStop::clearForTests();
    Clock::useSystem();
    VideoCapture::useFakeFrame(QImage());
    resetApp();
    ProgramFolder::setPath({});
    // Later settings writes go to a file inside this folder, which is removed with it, rather than
    // to Tovix.ini.
    SettingsStore::setFilePath(m_dir->path() + QStringLiteral("/config/after-test.ini"));
}

QString TestEnv::programFolder() const
{
    return m_dir->path() + QStringLiteral("/program");
}

QString TestEnv::printFolder() const
{
    return m_dir->path() + QStringLiteral("/prints");
}

QString TestEnv::settingsFile() const
{
    return m_dir->path() + QStringLiteral("/config/Tovix.ini");
}

void TestEnv::setSettings(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QList<std::pair<QString, QString>> all;
    for (const auto& [k, v] : values)
        all.append({QString::fromLatin1(k), QString::fromLatin1(v)});
    // qFatal stops the whole run, since a test on the wrong settings would prove nothing.
    if (!SettingsStore::setAll(all))
        qFatal("The test's settings could not be written: %s", qPrintable(SettingsStore::lastFailure()));
}

void TestEnv::setCompleteInstallation(const QString& key, const QString& state)
{
    if (!SettingsStore::setAll({{QStringLiteral("KEY"), key},
                                {QStringLiteral("PORT"), QStringLiteral("0")},
                                {QStringLiteral("BAUD"), QStringLiteral("9600")},
                                {QStringLiteral("STATE"), state},
                                {QStringLiteral("VERSION"), QStringLiteral("0000-0000")}}))
        qFatal("The test's settings could not be written: %s", qPrintable(SettingsStore::lastFailure()));
    // Made after the settings are written.
    createDatabase();
}

void TestEnv::createDatabase()
{
    // An existing database is kept, so a second call, or one after a test made its own file,
    // changes nothing.
    if (!QFile::exists(Database::filePath()))
        Database::createFromShipped(Database::filePath());
}

void TestEnv::openDatabase()
{
    Database::openOrCreate();
}

void TestEnv::closeAllWindows()
{
    // Guarded pointers, so a window deleted along with an earlier one reads null and is skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        if (w)
            delete w.data();
    // Lets the events posted while windows closed run before the next step.
    QApplication::processEvents();
}

QList<QWidget*> TestEnv::visibleWindows(const QString& name)
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            out << w;
    return out;
}

QWidget* TestEnv::visibleWindow(const QString& name)
{
    // value(0) gives nullptr when none matches; with several, the first in topLevelWidgets()
    // order.
    return visibleWindows(name).value(0);
}
