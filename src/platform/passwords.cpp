/*
 * Hashes passwords with a random salt and checks a typed password against the stored text. hash
 * writes the scheme, iteration count, salt and key joined by '$'. verify reads them back in the
 * layout isHash checks and recomputes the key with the stored count, so hashes made with another
 * count still check.
 */
#include "platform/passwords.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace Passwords {
namespace {

constexpr const char* Scheme = "pbkdf2-sha256";
constexpr int Iterations = 10000;
constexpr int KeyLength = 32;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // One block suffices: the key is as long as the hash.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    // Each round is keyed by the password again and hashes the last output; every output is XORed
    // into the key.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < t.size(); ++j)
            t[j] = char(t[j] ^ u[j]);
    }
    return t.left(KeyLength);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Every byte pair is compared, with no early return, so the time depends on the length alone.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hash(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (auto& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = pbkdf2(password.toUtf8(), salt, Iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(Scheme))
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isHash(const QString& stored)
{
    // Base64 has no '$', so a hash splits into exactly four parts.
    const QStringList parts = stored.split(u'$');
    return parts.size() == 4 && parts[0] == QLatin1String(Scheme) && parts[1].toInt() > 0
        && !parts[2].isEmpty() && !parts[3].isEmpty();
}

bool verify(const QString& password, const QString& stored)
{
    // An empty stored value never matches, not even an empty password.
    if (!isHash(stored))
        return !stored.isEmpty() && password == stored;
    const QStringList parts = stored.split(u'$');
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return constantTimeEqual(pbkdf2(password.toUtf8(), salt, parts[1].toInt()), expected);
}

} // namespace Passwords
