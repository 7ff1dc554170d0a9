/*
 * Checks both password hashes the shell uses: HashLoginPassword gives an Argon2id string that
 * holds no trace of the password, and VerifyLoginPassword accepts it in any letter case while
 * refusing wrong passwords and stored values that are not hashes. SessionPasswordHash gives 32
 * bytes that are the same for any letter case, and MatchesSessionPassword checks text against
 * them.
 */
#include "common/Passwords.h"

#include <QTest>

// The password hashes: stored Argon2id strings and the run's keyed hash.
class tst_passwords : public QObject
{
    Q_OBJECT

private slots:
    void hash_isArgon2idAndNeverThePassword();
    void verify_ignoresLetterCase();
    void verify_refusesWrongPasswordAndNonHashes();
    void hash_isSaltedPerCall();
    void session_matchesInAnyLetterCase();
    void session_differsForOtherText();
};

void tst_passwords::hash_isArgon2idAndNeverThePassword()
{
    const QString hash = common::HashLoginPassword(QStringLiteral("Secret9"));
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!hash.contains(QStringLiteral("Secret9"), Qt::CaseInsensitive));
    QVERIFY(hash.size() < 128); // fits UserPrivilegeMaster.Password
}

void tst_passwords::verify_ignoresLetterCase()
{
    const QString hash = common::HashLoginPassword(QStringLiteral("Secret9"));
    QVERIFY(common::VerifyLoginPassword(QStringLiteral("Secret9"), hash));
    QVERIFY(common::VerifyLoginPassword(QStringLiteral("SECRET9"), hash));
    QVERIFY(common::VerifyLoginPassword(QStringLiteral("secret9"), hash));
}

void tst_passwords::verify_refusesWrongPasswordAndNonHashes()
{
    const QString hash = common::HashLoginPassword(QStringLiteral("Secret9"));
    QVERIFY(!common::VerifyLoginPassword(QStringLiteral("Secret8"), hash));
    QVERIFY(!common::VerifyLoginPassword(QString(), hash));
    // The stored value here is the plain password itself, not a hash string, and it must be
    // refused rather than compared as text.
    QVERIFY(!common::VerifyLoginPassword(QStringLiteral("Secret9"), QStringLiteral("Secret9")));
    QVERIFY(!common::VerifyLoginPassword(QStringLiteral("-"), QStringLiteral("-")));
    QVERIFY(!common::VerifyLoginPassword(QStringLiteral("x"), QString()));
    // Five hundred '$' characters look like nothing but hash separators, and this malformed value
    // must be refused.
    QVERIFY(!common::VerifyLoginPassword(QStringLiteral("x"), QString(500, QLatin1Char('$'))));
}

void tst_passwords::hash_isSaltedPerCall()
{
    // Equal text gives different strings on each call, so stored hashes can be checked only
    // through VerifyLoginPassword, never by string equality.
    QVERIFY(common::HashLoginPassword(QStringLiteral("abc"))
        != common::HashLoginPassword(QStringLiteral("abc")));
}

void tst_passwords::session_matchesInAnyLetterCase()
{
    const QByteArray kept = common::SessionPasswordHash(QStringLiteral("Secret9"));
    QCOMPARE(kept.size(), 32);
    QVERIFY(!kept.contains("Secret9"));
    // Mixed letter case gives byte-for-byte the same hash, so a kept hash can be compared
    // directly.
    QCOMPARE(common::SessionPasswordHash(QStringLiteral("sEcReT9")), kept);
    QVERIFY(common::MatchesSessionPassword(QStringLiteral("SECRET9"), kept));
}

void tst_passwords::session_differsForOtherText()
{
    const QByteArray kept = common::SessionPasswordHash(QStringLiteral("Secret9"));
    QVERIFY(!common::MatchesSessionPassword(QStringLiteral("Secret"), kept));
    // An empty kept hash matches nothing, not even the right password.
    QVERIFY(!common::MatchesSessionPassword(QStringLiteral("Secret9"), QByteArray()));
}

QTEST_MAIN(tst_passwords)
#include "tst_passwords.moc"
