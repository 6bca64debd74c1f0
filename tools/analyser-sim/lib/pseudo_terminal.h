#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The master side of a pseudo-terminal in raw mode. The program opens slavePath() as its serial
// device. The slave is kept open here as well, so that the program's side never sees EIO while it
// closes and reopens the port.
//
// A serial line keeps nothing for a port nobody reads: what is sent while the program is not
// started, or has its port closed, is lost. A pseudo-terminal keeps it instead, until its buffer
// is full and the master refuses every write (EAGAIN). So the writes here never wait for a reader:
// what has lain unread for StaleMs, with nothing read from the line meanwhile, is dropped before
// the next write, and what does not fit is dropped too. A program that opens the port then reads
// fresh sets and prompt answers, not a backlog, and a simulator nobody reads stays idle.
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

    // How long bytes may lie unread, with nothing read from the line meanwhile, before they are
    // dropped.
    static constexpr int StaleMs = 1000;

    // Writes without waiting; returns the bytes that went onto the line (what did not fit is
    // dropped), -1 when closed.
    qint64 write(const QByteArray& data);
    QByteArray readAll();

    // Bytes dropped so far because nobody read them.
    qint64 droppedBytes() const { return m_dropped; }

    // The speed the program's side has set on the line (baud), 0 when it cannot be read.
    int lineSpeed() const;

signals:
    void readyRead();

private:
    // Bytes waiting on the program's side, -1 when that cannot be told.
    int unread() const;
    void dropStale();

    int m_master = -1;
    int m_slaveKeep = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    int m_unreadAfterWrite = 0;
    QElapsedTimer m_readSeen; // since the line was last seen read or empty
    qint64 m_dropped = 0;
};
