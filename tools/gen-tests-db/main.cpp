// tovix-gen-tests-db [--photos] PATH [ROWS] [SEED]: appends ROWS (default 1000000) generated tests
// to the database at PATH, creating it when missing, and prints how long it took (--help: usage).
#include "tests_db_generator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    QTextStream out(stdout), err(stderr);
    return runGenTestsDbCommand(a.arguments().mid(1), out, err);
}
