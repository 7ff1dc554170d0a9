#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace common {

// Outcome of a write: success, or the engine's message. `refused` tells a
// constraint failure (a row still in use, a duplicate key, a vanished parent)
// from any other failure, so that handlers can show their fixed texts;
// `duplicateKey` tells, among refusals, a key that another row already holds
// from a broken link, since the user is told different things.
class DbResult
{
public:
    static DbResult ok() { return DbResult(); }
    // `keys`: for a duplicate key, the refused key's names in lower case, as
    // an index ("statemaster_statename") and as table.column pairs
    // ("exammaster.examorder"), whatever the engine's wording.
    static DbResult failure(
        QString message, bool refused = false, bool duplicateKey = false, QStringList keys = {})
    {
        DbResult r;
        r.m_error = std::move(message);
        r.m_refused = refused || duplicateKey;
        r.m_duplicateKey = duplicateKey;
        r.m_keys = std::move(keys);
        return r;
    }

    // A set the screen showed was changed on another workstation before its
    // save or delete; nothing was written. `message` says so in the
    // program's words (common::ChangedMeanwhileText).
    static DbResult changedMeanwhile(QString message)
    {
        DbResult r;
        r.m_error = std::move(message);
        r.m_changedMeanwhile = true;
        return r;
    }

    explicit operator bool() const { return !m_error.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    bool isEngineRefusal() const { return m_refused; }
    bool isDuplicateKey() const { return m_duplicateKey; }
    bool isChangedMeanwhile() const { return m_changedMeanwhile; }
    // Whether the key another row holds is `key`, an index or a column as the
    // engine names it ("StateMaster_StateName", "ExamMaster.ExamOrder").
    bool isDuplicateOf(const QString &key) const
    {
        return m_duplicateKey && !key.isEmpty()
            && (m_keys.contains(key.toLower()) || error().contains(key));
    }

private:
    std::optional<QString> m_error;
    bool m_refused = false;
    bool m_duplicateKey = false;
    bool m_changedMeanwhile = false;
    QStringList m_keys;
};

} // namespace common
