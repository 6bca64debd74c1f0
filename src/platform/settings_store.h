#pragma once

#include <QString>

// The per-user store of the installation's and operator's choices: named text values under an
// application name and a section. Backed by one INI file; application, section and key names are
// matched without regard to letter case; a value never written reads as empty text; nothing is
// ever deleted.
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
    // Save: stores the text at once.
    static void save(const QString& app, const QString& section, const QString& key, const QString& value);

    // The program's own section ("Tovix", "Non-Delhi").
    static QString get(const QString& key) { return read(App, Section, key); }
    static void set(const QString& key, const QString& value) { save(App, Section, key, value); }

    static QString filePath();
    static void setFilePath(const QString& path); // empty: back to the default location
};
