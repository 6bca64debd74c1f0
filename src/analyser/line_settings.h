#pragma once

#include <QString>
#include <QStringList>

// The analyser's line settings as the operator chooses them: the ports "Com 1" to "Com 15" (list
// index = port number - 1, stored in PORT) and the baud rates offered (stored as text in BAUD).
namespace LineSettings {

constexpr int PortCount = 15;

inline QStringList portEntries()
{
    QStringList out;
    for (int n = 1; n <= PortCount; ++n)
        out << QStringLiteral("Com %1").arg(n);
    return out;
}

inline QStringList baudRates()
{
    return {QStringLiteral("110"),    QStringLiteral("300"),    QStringLiteral("600"),    QStringLiteral("1200"),
            QStringLiteral("2400"),   QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
            QStringLiteral("19200"),  QStringLiteral("28800"),  QStringLiteral("38400"),  QStringLiteral("56000"),
            QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};
}

} // namespace LineSettings
