#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The one database connection (DbConnection): the SQLite file "Tovix_Database.sqlite" in the
// program's folder, created from the shipped schema and rows (data/*.sql) when missing, WAL
// journal, synchronous=FULL. Opened at start-up and kept for the run.
class Database
{
public:
    static constexpr const char* FileName = "Tovix_Database.sqlite";

    // Throws TovixError when the file cannot be created, opened or read as a database.
    static void open();
    static void close();
    static bool isOpen();
    static QSqlDatabase connection();
    static QString filePath();

    // Creates a database file at path from the shipped schema and rows (mode 0600). Throws
    // TovixError; a half-made file is removed.
    static void createFromShipped(const QString& path);
};

// Runs one statement on the connection with bound values ("?"); throws TovixError on failure.
// The query is positioned before its first row.
QSqlQuery sqlExec(const QString& sql, const QVariantList& binds = {});
QSqlQuery sqlExec(QSqlDatabase db, const QString& sql, const QVariantList& binds = {});

// Splits a script of statements, each ending with ";" at the end of a line; "--" lines are
// comments.
QStringList splitSqlScript(const QString& script);
