#pragma once

#include <QList>
#include <QString>

#include <utility>

// The per-user store of the installation's and operator's choices: named text values under an
// application name and a section. Backed by one INI file; application, section and key names are
// matched without regard to letter case; a value never written reads as empty text; nothing is
// ever deleted. Every read reads the file as it is (nothing is kept in memory); every save
// replaces the file by a new one written whole, or leaves it as it was: a disk that fills up
// never empties or cuts it. A file that is a symbolic link is replaced where the link leads. Two
// saves of one file (from two copies of the program, through one name or two links) never lose a
// change: each holds a lock on the file itself from its read to its write, which needs no right
// to list the file's folder; a save that cannot take it stores nothing and says why. Before it, a
// save takes the lock earlier versions of the program hold on the file's folder (where the folder
// can be opened), so a save of an earlier version sharing the file waits for it, and it for that
// save. Where the folder cannot be listed earlier versions take no lock at all: there they must
// not share a file with this one. A save writes its new file under the one work name
// ".<name>.tovix-part" beside the file; one that a killed save left there is removed by the next
// save by that name, so also in a folder that cannot be listed.
//
// File: $XDG_CONFIG_HOME/Tovix/Tovix.ini (tests point it at a temporary folder with setFilePath).
// Sections used by the program: [Non-Delhi] (the twelve operating keys), [Security] (password
// hashes), [Ports] (COM<n> = device path), [Camera] (DEVICE = camera, IMAGE = stand-in image),
// [Window] (where the main window was last: Left, Top, Width, Height of its normal geometry,
// Maximised "1" or "0") and [Printer] (NAME = the printer certificates and reports print on).
class SettingsStore
{
public:
    static constexpr const char* App = "Tovix";
    static constexpr const char* Section = "Non-Delhi";
    static constexpr const char* SecuritySection = "Security";
    static constexpr const char* PortsSection = "Ports";
    static constexpr const char* CameraSection = "Camera";
    static constexpr const char* WindowSection = "Window";

    // Read: the stored text, or empty text when none is stored.
    static QString read(const QString& app, const QString& section, const QString& key);
    // Save: stores the text at once; true once it is in the file. The file is replaced whole by
    // a new one, or not at all: on false it is as it was, byte for byte, the change is kept
    // nowhere (no later save carries it), and lastFailure() says why. A save of values the file
    // already holds (keys there, reading as the values) writes nothing, and so succeeds on a full
    // disk, however the file is laid out. Every value the save does not change reads the same
    // after it.
    [[nodiscard]] static bool save(const QString& app, const QString& section, const QString& key,
                                   const QString& value);
    // Several values of one section in one write: all of them stored, or none.
    [[nodiscard]] static bool saveAll(const QString& app, const QString& section,
                                      const QList<std::pair<QString, QString>>& values);

    // The program's own section ("Tovix", "Non-Delhi").
    static QString get(const QString& key) { return read(App, Section, key); }
    [[nodiscard]] static bool set(const QString& key, const QString& value) { return save(App, Section, key, value); }
    [[nodiscard]] static bool setAll(const QList<std::pair<QString, QString>>& values)
    {
        return saveAll(App, Section, values);
    }

    // Why the last save of this process failed, as the operator is told it: "The disk holding
    // <folder> is full; nothing was stored. Free some space and try again." or "<file> could
    // not be written (<the system's reason>); nothing was stored." or, when the folder of the file
    // (where a link leads) refuses a new file in it, "The folder '<folder>' cannot be written
    // (<the system's reason>); nothing was stored." or "<file> is a folder, not a file; nothing
    // was stored." or "<file> could not be locked against a save of another copy of Tovix (<the
    // system's reason>); nothing was stored."
    static QString lastFailure();
    // The same reason alone, without what it meant for the save: "The disk holding <folder> is
    // full", "<file> could not be written (File too large)", "The folder '<folder>' cannot be
    // written (Permission denied)", "<file> is a folder, not a file".
    static QString lastFailureReason();

    static QString filePath();
    static void setFilePath(const QString& path); // empty: back to the default location
};
