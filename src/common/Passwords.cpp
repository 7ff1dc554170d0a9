/*
 * Hashes and checks login passwords with libsodium, always on the upper-cased UTF-8 text. Stored
 * passwords are Argon2id hash strings. The run's own copy is a keyed generic hash under a random
 * key, drawn once per process. Sodium is set up lazily and only once, before any of these run.
 */
#include "common/Passwords.h"

#include <sodium.h>

#include <mutex>

namespace common {

namespace {

bool initSodium()
{
    // The static keeps the first sodium_init outcome, so one failure makes every later call fail
    // too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray folded(const QString &typed)
{
    return typed.toUpper().toUtf8();
}

// A random key for this run: session hashes cannot be compared across runs.
const unsigned char *sessionKey()
{
    static unsigned char key[crypto_generichash_KEYBYTES];
    static std::once_flag made;
    std::call_once(made, [] {
        initSodium();
        randombytes_buf(key, sizeof key);
    });
    return key;
}

} // namespace

QString HashLoginPassword(const QString &typed)
{
    if (!initSodium())
        return QString();
    const QByteArray text = folded(typed);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool VerifyLoginPassword(const QString &typed, const QString &stored)
{
    if (!initSodium())
        return false;
    const QByteArray hash = stored.toLatin1();
    // Values that are empty, too long to be a terminated hash string, or not Argon2id are refused
    // before libsodium reads them.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES
        || !hash.startsWith(QByteArrayLiteral("$argon2id$")))
        return false;
    const QByteArray text = folded(typed);
    return crypto_pwhash_str_verify(
               hash.constData(), text.constData(), static_cast<unsigned long long>(text.size()))
        == 0;
}

QByteArray SessionPasswordHash(const QString &typed)
{
    const unsigned char *key = sessionKey();
    const QByteArray text = folded(typed);
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
        reinterpret_cast<const unsigned char *>(text.constData()),
        static_cast<unsigned long long>(text.size()), key, crypto_generichash_KEYBYTES);
    return out;
}

bool MatchesSessionPassword(const QString &typed, const QByteArray &sessionHash)
{
    const QByteArray hash = SessionPasswordHash(typed);
    // The sizes are compared first because sodium_memcmp reads a fixed length from both buffers;
    // it compares in constant time.
    return sessionHash.size() == hash.size()
        && sodium_memcmp(hash.constData(), sessionHash.constData(), size_t(hash.size())) == 0;
}

} // namespace common
