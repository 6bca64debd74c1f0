#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The master side of a pseudo-terminal in raw mode. The program opens slavePath() as its serial
// device. The slave is kept open here as well, so that the program's side never sees EIO while it
// closes and reopens the port.
class PseudoTerminal : public QObject
{
    Q_OBJECT
public:
    explicit PseudoTerminal(QObject* parent = nullptr);
    ~PseudoTerminal() override;

    bool open();
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    qint64 write(const QByteArray& data);
    QByteArray readAll();

    // The speed the program's side has set on the line (baud), 0 when it cannot be read.
    int lineSpeed() const;

signals:
    void readyRead();

private:
    int m_master = -1;
    int m_slaveKeep = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
};
