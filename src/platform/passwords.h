#pragma once

#include <QString>

// Salted PBKDF2-HMAC-SHA256 password hashes, stored as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".
namespace Passwords {

QString hash(const QString& password);
bool isHash(const QString& stored);
// A stored value that is not a hash is legacy clear text and is compared as it stands.
bool verify(const QString& password, const QString& stored);

} // namespace Passwords
