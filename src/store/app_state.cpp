/*
 * Keeps one text value per key in the app_state table: reads share value_of, and writes replace
 * the key's row and commit.
 */
#include "store/app_state.h"

#include "store/connection.h"

namespace {

// Lives among the keys of set_state_value, which would overwrite the digest's day if given this
// one.
const QString digest_key = QStringLiteral("digest_shown_on");

QString value_of(Connection &db, const QString &key)
{
    return text_or_empty(db.scalar(QStringLiteral("SELECT value FROM app_state WHERE key = ?"), {key}));
}

} // namespace

QString digest_shown_on()
{
    Connection db;
    return value_of(db, digest_key);
}

bool claim_digest_day(const QString &day)
{
    Connection db(Connection::Mode::write);
    // Only equality is tested: with 1405/06/02 stored, a claim for 1405/06/01 still replaces it
    // and returns true.
    if (value_of(db, digest_key) == day)
        return false;
    db.exec(QStringLiteral("INSERT OR REPLACE INTO app_state (key, value) VALUES (?, ?)"), {digest_key, day});
    db.commit();
    return true;
}

QString state_value(const QString &key)
{
    Connection db;
    return value_of(db, key);
}

void set_state_value(const QString &key, const QString &value)
{
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("INSERT OR REPLACE INTO app_state (key, value) VALUES (?, ?)"), {key, value});
    db.commit();
}
