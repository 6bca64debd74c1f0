// tovix-analyser-sim: a simulated exhaust-gas analyser on a pseudo-terminal.
#include "pseudo_terminal.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    PseudoTerminal pty;
    if (!pty.open()) {
        QTextStream(stderr) << "cannot open a pseudo-terminal\n";
        return 1;
    }
    QTextStream(stdout) << pty.slavePath() << Qt::endl;
    QObject::connect(&pty, &PseudoTerminal::readyRead, [&] { pty.readAll(); });
    return app.exec();
}
