#include "session/analyser_exchange.h"

#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <utility>

namespace AnalyserExchange {
namespace {

// How often a held action looks again while a message box of the ending exchange is still open.
constexpr int RecheckMs = 50;

class Registry : public QObject
{
public:
    Registry()
    {
        m_check.setSingleShot(true);
        connect(&m_check, &QTimer::timeout, this, [this] { check(); });
    }

    void begin(QObject* owner)
    {
        if (!m_running.contains(owner)) {
            m_running << owner;
            connect(owner, &QObject::destroyed, this, [this, owner] {
                m_running.removeAll(owner);
                if (m_last == owner)
                    m_last = nullptr;
                recheckSoon();
            });
        }
        m_last = owner;
        // The event loop that runs the exchange: its handler is over once the program is back in
        // it (not in a message box the handler opened).
        m_baseLevel = QThread::currentThread()->loopLevel();
        m_settled = false;
        m_check.stop();
    }

    void end(QObject* owner)
    {
        m_running.removeAll(owner);
        disconnect(owner, &QObject::destroyed, this, nullptr);
        recheckSoon();
    }

    bool running(const QObject* owner) const
    {
        return owner ? m_running.contains(owner) : !m_running.isEmpty();
    }

    bool busy(const QObject* owner) const
    {
        if (running(owner))
            return true;
        return !m_settled && (!owner || owner == m_last);
    }

    void whenIdle(QObject* context, std::function<void()> action)
    {
        for (Held& h : m_held) {
            if (h.context == context) {
                h.action = std::move(action);
                return;
            }
        }
        m_held.append(Held{QPointer<QObject>(context), std::move(action)});
        recheckSoon();
    }

private:
    struct Held
    {
        QPointer<QObject> context;
        std::function<void()> action;
    };

    void recheckSoon()
    {
        if (m_running.isEmpty())
            m_check.start(0);
    }

    void check()
    {
        if (!m_running.isEmpty())
            return; // end() looks again
        if (QThread::currentThread()->loopLevel() > m_baseLevel) {
            m_check.start(RecheckMs);
            return;
        }
        m_settled = true;
        m_last = nullptr;
        const QList<Held> held = std::exchange(m_held, {});
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (!held[i].context)
                continue;
            held[i].action();
            // An action may start an exchange again: the rest wait for that one.
            if (!m_running.isEmpty() || !m_settled) {
                m_held = held.mid(i + 1) + m_held;
                return;
            }
        }
    }

    QList<QObject*> m_running;
    QObject* m_last = nullptr;
    int m_baseLevel = 0;
    bool m_settled = true;
    QList<Held> m_held;
    QTimer m_check;
};

Registry& registry()
{
    // Never destroyed: windows may still end their exchanges while the program is taken apart.
    static Registry* r = new Registry;
    return *r;
}

} // namespace

void begin(QObject* owner)
{
    if (owner)
        registry().begin(owner);
}

void end(QObject* owner)
{
    if (owner)
        registry().end(owner);
}

bool running(const QObject* owner)
{
    return registry().running(owner);
}

bool busy(const QObject* owner)
{
    return registry().busy(owner);
}

void whenIdle(QObject* context, std::function<void()> action)
{
    if (context && action)
        registry().whenIdle(context, std::move(action));
}

} // namespace AnalyserExchange
