// tovix-gen-tests-db PATH [ROWS] [SEED]: appends ROWS (default 1000000) generated tests to the
// database at PATH, creating it when missing, and prints how long it took.
#include "tests_db_generator.h"

#include "platform/tovix_error.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    QTextStream out(stdout), err(stderr);
    if (args.size() < 2 || args.size() > 4) {
        err << "usage: tovix-gen-tests-db PATH [ROWS] [SEED]\n";
        return 2;
    }
    TestsDbOptions opts;
    if (args.size() > 2)
        opts.rows = args[2].toLongLong();
    if (args.size() > 3)
        opts.seed = args[3].toUInt();
    if (opts.rows <= 0) {
        err << "ROWS must be a positive number\n";
        return 2;
    }
    try {
        const TestsDbResult r = generateTestsDatabase(args[1], opts);
        out << r.rows << " tests written to " << args[1] << " in " << r.milliseconds << " ms\n";
    } catch (const TovixError& e) {
        err << "Error " << e.number << ": " << e.description << "\n";
        return 1;
    }
    return 0;
}
