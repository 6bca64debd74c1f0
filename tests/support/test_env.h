#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;

// A test's own world: a temporary program folder and settings file, a fresh application state,
// the real clock unless the test sets a fake one. Create one per test function (or in init()).
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    QString programFolder() const;
    QString settingsFile() const;
    // Where prints go: $TOVIX_PRINT_TO, a folder of this world (no test reaches a printer).
    QString printFolder() const;

    // Writes settings of section [Non-Delhi] (key, value pairs).
    void setSettings(std::initializer_list<std::pair<const char*, const char*>> values);
    // A complete installation: KEY, PORT, BAUD, STATE and VERSION set.
    void setCompleteInstallation(const QString& key = QStringLiteral("00CD-0102"), const QString& state = QStringLiteral("12"));
    // Opens the database (creating it from the shipped data).
    void openDatabase();
    // The database file an installed centre has (created from the shipped data when missing).
    void createDatabase();

    // Closes and deletes every top-level window left over.
    static void closeAllWindows();
    // The visible top-level windows with this object name, and the first of them (or nullptr).
    static QList<QWidget*> visibleWindows(const QString& name);
    static QWidget* visibleWindow(const QString& name);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
