#include "common/RestoreRules.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/SqlMessages.h"
#include "common/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>

#include <utility>

#include <sqlite3.h>

namespace common {

namespace {

// What a column keeps, as the screens write it.
enum class Kind { Whole, Mark, Text, Date };

struct Column
{
    QString name;
    Kind kind = Kind::Text;
    int length = 0; // the most characters a text column keeps; 0: no limit
    bool key = false;
    bool required = false; // a text its screen refuses to save empty
    bool needsLetter = false; // a name its screen refuses without a letter
    bool emptyAllowed = false; // required only where it is given
    QString refusal; // what the screen says of the text it refuses
    QStringList values; // a flag's values as its screen writes them; empty: a free text
};

// Texts the program keeps apart, by the items that together are one row's
// alone, as the schema writes them ("StateCode", "upper(CityName)").
struct KeptApart
{
    QStringList items;
    bool emptyRepeats = false; // rows whose text is empty are not kept apart
    // Kept apart by a screen, not by the database: every row is checked.
    bool byScreen = false;
    bool storedTrimmed = false; // as ScreenRule
    QString refusal; // what the screen says
};

struct Table
{
    QString name;
    QList<Column> columns;
    // The unique keys and indexes, and the names a screen keeps apart.
    QList<KeptApart> keptApart;
    // The keys of the rows the schema ships (the "none" rows of code 0,
    // whose names are empty), each key's values joined by a line break.
    QSet<QString> shippedRows;
};

struct Shipped
{
    QList<Table> tables;
    QString error;
};

// The flag columns and the values their screens write, the same in every
// build (the row of code 0 the schema ships holds the empty text as its
// teacher's marital status).
struct Flag
{
    const char *table;
    const char *column;
    const char *values; // separated by commas
};
const Flag kFlags[] = {
    { "ClassSubjectTeacher", "TakenForRank", "Yes,No" },
    { "TeacherMaster", "MaritalStatus", "M,S," },
    { "StudentMaster", "Sex", "M,F" },
    { "StudentMaster", "ManGenAutoGen", "Y,N" },
    { "AcademicYearSetup", "Status", "Y,N" },
    { "AcademicYearSetup", "Processed", "Y,N" },
    { "UserPrivilegeMaster", "Block", "Y,N" },
};

QStringList flagValues(const QString &table, const QString &column)
{
    for (const Flag &flag : kFlags)
        if (table.compare(QLatin1String(flag.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(flag.column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(flag.values).split(QLatin1Char(','));
    return {};
}

// The names a screen keeps apart though no key of the database does (see
// the save of each), compared as the screen compares them: the class entry
// a class's name with the others' (letter case told apart) and a class's
// division names with each other, the grade setup the grades of one set of
// bands, each trimmed on both sides; the relieving entry the TC number typed
// (trimmed) with the others as they are stored, by the engine's upper(), the
// empty one being every student's who is not relieved.
struct ScreenRule
{
    const char *table;
    const char *items; // separated by commas; the last is the name
    bool emptyRepeats;
    bool storedTrimmed; // the other rows' names compared trimmed too
    const char *refusal; // what the screen says of a second one
};
const ScreenRule kKeptApartByScreens[] = {
    { "ClassDivisionMaster", "ClassName", false, true, "Class Name Already Exists" },
    { "ClassDivisionDetails", "ClassCode,DivisionName", false, true,
        "Division Name Already Exists" },
    { "RankMaster", "AcademicYearCode,ExamCode,ClassCode,DivisionCode,Grade", false, true,
        "Grade Already Exists" },
    { "StudentMaster", "upper(TCNo)", true, false, "TC No. Already Exists" },
};

// The texts a screen refuses to save empty once trimmed, as it says so
// ("Enter State Name", "Grade Should Not Be Empty"...), and the names it
// refuses without a letter (a name of points or marks alone shows as no
// name). The TC number is asked for with every relieving, the only save
// that writes one.
struct Required
{
    const char *table;
    const char *column;
    const char *refusal;
    bool needsLetter = false;
    // Empty until the one save that asks for it: the TC number of a student
    // who is not relieved.
    bool emptyAllowed = false;
};
const Required kRequiredTexts[] = {
    { "StateMaster", "StateName", "Enter State Name" },
    { "CityMaster", "CityName", "Enter City Name" },
    { "ExamMaster", "ExamName", "Enter Exam Name" },
    { "SubjectMaster", "SubjectName", "Enter Subject Name" },
    { "SubjectMaster", "SubjectShortName", "Enter Subject Short Name" },
    { "BloodGroupMaster", "BloodGroupName", "Enter Blood Group Name" },
    { "SalutationMaster", "SalutationName", "Enter Salutation Name" },
    { "TeacherMaster", "TeacherName", "Enter Teacher Name", true },
    { "TeacherMaster", "TeacherShortName", "Enter Teacher Short Name" },
    { "SchoolMaster", "SchoolName", "Enter School Name" },
    { "SchoolMaster", "SAddress1", "Enter Address" },
    { "SchoolMaster", "CPinCode", "Enter Pincode" },
    { "ClassDivisionMaster", "ClassName", "Class Name Should Not Be Empty" },
    { "ClassDivisionDetails", "DivisionName", "Enter Division Name To Class" },
    { "StudentMaster", "OptionalAdmissionNo", "Enter Optional Admission No." },
    { "StudentMaster", "StudentName", "Enter Student Name", true },
    { "StudentMaster", "Address1", "Enter Address" },
    { "StudentMaster", "Pincode", "Enter Pincode" },
    { "StudentMaster", "TCNo", "Enter TC No.", false, true },
    { "RankMaster", "Grade", "Grade Should Not Be Empty" },
    { "UserMaster", "UserName", "Enter User Name" },
    { "UserPrivilegeMaster", "LoginId", "Enter Login ID" },
};

const Required *requiredText(const QString &table, const QString &column)
{
    for (const Required &required : kRequiredTexts)
        if (table.compare(QLatin1String(required.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(required.column), Qt::CaseInsensitive) == 0)
            return &required;
    return nullptr;
}

// The days a date field takes (QDateEdit's own range, which every date
// field of every build has kept; the working days' fields begin later).
const char kFirstDay[] = "1752-09-14";
const char kLastDay[] = "9999-12-31";

Kind kindOf(const QString &type, int *length)
{
    const QString upper = type.trimmed().toUpper();
    if (upper.startsWith(QLatin1String("INTEGER")))
        return Kind::Whole;
    if (upper.startsWith(QLatin1String("REAL")))
        return Kind::Mark;
    if (upper.startsWith(QLatin1String("DATE")))
        return Kind::Date;
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\s*\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = varchar.match(upper);
    *length = match.hasMatch() ? match.captured(1).toInt() : 0;
    return Kind::Text;
}

bool readShipped(QSqlDatabase db, Shipped *shipped)
{
    if (!common::applySchema(db,
            common::shippedSchema(QString::fromLatin1(common::kMainDatabaseFile)), &shipped->error))
        return false;
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
        shipped->error = common::engineMessage(query.lastError());
        return false;
    }
    while (query.next())
        shipped->tables.append({ query.value(0).toString(), {}, {} });
    query.finish();
    for (Table &table : shipped->tables) {
        query.prepare(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(:name) ORDER BY cid"));
        query.bindValue(QStringLiteral(":name"), table.name);
        if (!query.exec()) {
            shipped->error = common::engineMessage(query.lastError());
            return false;
        }
        while (query.next()) {
            Column column;
            column.name = query.value(0).toString();
            column.kind = kindOf(query.value(1).toString(), &column.length);
            column.key = query.value(2).toInt() > 0;
            if (column.kind == Kind::Text) {
                column.values = flagValues(table.name, column.name);
                if (const Required *required = requiredText(table.name, column.name)) {
                    column.required = true;
                    column.needsLetter = required->needsLetter;
                    column.emptyAllowed = required->emptyAllowed;
                    column.refusal = QLatin1String(required->refusal);
                }
            }
            table.columns << column;
        }
        query.finish();
        // The keys the table's own definition makes (its primary key and
        // UNIQUE columns), by their columns.
        query.prepare(QStringLiteral(
            "SELECT l.name, i.name FROM pragma_index_list(:name) AS l, pragma_index_info(l.name) "
            "AS i WHERE l.\"unique\" AND l.origin IN ('pk', 'u') ORDER BY l.name, i.seqno"));
        query.bindValue(QStringLiteral(":name"), table.name);
        if (!query.exec()) {
            shipped->error = common::engineMessage(query.lastError());
            return false;
        }
        QString keyName;
        while (query.next()) {
            if (query.value(0).toString() != keyName) {
                keyName = query.value(0).toString();
                table.keptApart << KeptApart();
            }
            table.keptApart.last().items << query.value(1).toString();
        }
        query.finish();
        for (const ScreenRule &rule : kKeptApartByScreens)
            if (table.name.compare(QLatin1String(rule.table), Qt::CaseInsensitive) == 0)
                table.keptApart << KeptApart {
                    QString::fromLatin1(rule.items).split(QLatin1Char(',')), rule.emptyRepeats,
                    true, rule.storedTrimmed, QLatin1String(rule.refusal)
                };
        query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                     "tbl_name = :name AND sql LIKE 'CREATE UNIQUE INDEX %'"));
        query.bindValue(QStringLiteral(":name"), table.name);
        if (!query.exec()) {
            shipped->error = common::engineMessage(query.lastError());
            return false;
        }
        // "CREATE UNIQUE INDEX name ON table (StateCode, upper(CityName))"
        static const QRegularExpression items(QStringLiteral("\\((.*)\\)\\s*$"));
        while (query.next()) {
            const QString sql = query.value(0).toString();
            const QRegularExpressionMatch match
                = items.match(sql.mid(sql.indexOf(QLatin1String(" ON "))));
            if (!match.hasMatch())
                continue;
            KeptApart index;
            for (const QString &item : match.captured(1).split(QLatin1Char(',')))
                index.items << item.trimmed();
            table.keptApart << index;
        }
        query.finish();
        QStringList keys;
        for (const Column &column : table.columns)
            if (column.key)
                keys << column.name;
        // The table's name and columns are the shipped schema's own.
        if (keys.isEmpty()
            || !query.exec(QStringLiteral("SELECT %1 FROM %2")
                               .arg(keys.join(QStringLiteral(", ")), table.name))) {
            if (query.lastError().isValid()) {
                shipped->error = common::engineMessage(query.lastError());
                return false;
            }
            continue;
        }
        while (query.next()) {
            QStringList key;
            for (int k = 0; k < keys.size(); ++k)
                key << query.value(k).toString();
            table.shippedRows.insert(key.join(QLatin1Char('\n')));
        }
        query.finish();
    }
    return true;
}

// The shipped tables of the main database, as this build's schema makes
// them on the file; the server's have the same names and columns.
const Shipped &shipped()
{
    static const Shipped tables = [] {
        Shipped built;
        const QString name
            = QStringLiteral("restoreRules-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                built.error = common::engineMessage(db.lastError());
            else
                readShipped(db, &built);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (built.error.isEmpty() && built.tables.isEmpty())
            built.error = QStringLiteral("no shipped schema");
        return built;
    }();
    return tables;
}

bool isServer(const QSqlDatabase &db)
{
    return common::engineOf(db) == common::Engine::Postgres;
}

// A condition true for a value no screen writes into `column`; empty when
// the engine itself allows no other.
QString faultyWhen(const Column &column, bool server)
{
    const QString &name = column.name;
    switch (column.kind) {
    case Kind::Whole:
        return (server ? QStringLiteral("(%1 < 0 OR %1 > %2)")
                       : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'integer' OR %1 < 0 "
                                        "OR %1 > %2))"))
            .arg(name)
            .arg(kLargestStoredNumber);
    case Kind::Mark:
        // NaN is greater than every number on the server; infinities and
        // texts fall outside the range on the file.
        return (server ? QStringLiteral("(NOT (%1 >= 0 AND %1 <= %2))")
                       : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) NOT IN ('integer', "
                                        "'real') OR NOT (%1 >= 0 AND %1 <= %2)))"))
            .arg(name, QLatin1String(kLargestMark));
    case Kind::Date:
        // A date bound with its time keeps the time after the date. The
        // file's date() takes a day the month has not ("2026-02-30") as it
        // stands; counted on by a day, it is carried into the next month.
        return server ? QStringLiteral("(NOT isfinite(%1) OR %1 < DATE '%2' OR %1 > DATE '%3')")
                            .arg(name, QLatin1String(kFirstDay), QLatin1String(kLastDay))
                      : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'text' OR date(%1, "
                                       "'+0 days') IS NOT substr(%1, 1, 10) OR substr(%1, 1, 10) "
                                       "< '%2'))")
                            .arg(name, QLatin1String(kFirstDay));
    case Kind::Text:
        if (!column.values.isEmpty()) {
            // The values are this file's own constants.
            QStringList quoted;
            for (const QString &value : column.values)
                quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
            return (server ? QStringLiteral("(%1 NOT IN (%2))")
                           : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'text' OR %1 NOT "
                                            "IN (%2)))"))
                .arg(name, quoted.join(QStringLiteral(", ")));
        }
        if (server)
            return QString(); // the server's own type keeps texts and their length
        if (column.length > 0)
            return QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'text' OR length(%1) > %2))")
                .arg(name)
                .arg(column.length);
        return QStringLiteral("(%1 IS NOT NULL AND typeof(%1) <> 'text')").arg(name);
    }
    return QString();
}

QString why(const Column &column)
{
    switch (column.kind) {
    case Kind::Whole:
        return QStringLiteral("which is not a whole number from 0 to %1").arg(kLargestStoredNumber);
    case Kind::Mark:
        return QStringLiteral("which is not a number from 0 to %1")
            .arg(QLatin1String(kLargestMark));
    case Kind::Date:
        return QStringLiteral("which is not a date from %1 to %2")
            .arg(DisplayDate(QDate::fromString(QLatin1String(kFirstDay), Qt::ISODate)),
                DisplayDate(QDate::fromString(QLatin1String(kLastDay), Qt::ISODate)));
    case Kind::Text:
        if (!column.values.isEmpty()) {
            QStringList quoted;
            for (const QString &value : column.values)
                quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
            return QStringLiteral("which is none of the values its screen writes (%1)")
                .arg(quoted.join(QStringLiteral(", ")));
        }
        return column.length > 0
            ? QStringLiteral("which is not a text of at most %1 characters").arg(column.length)
            : QStringLiteral("which is not a text");
    }
    return QString();
}

QString shownValue(const QString &column, bool server)
{
    return server ? QStringLiteral("CAST(%1 AS TEXT)").arg(column)
                  : QStringLiteral("quote(%1)").arg(column);
}

// Only texts with a character outside printable ASCII can hold one that no
// box takes: those are read and looked at one by one. The server's texts
// come with a character put before them (read back with readText): the
// driver takes a byte order mark at the start of a text for the encoding's
// mark, and drops it. The file's come as their bytes: the engine's own
// pattern stops at a NUL, and its driver would turn bytes that are not
// UTF-8 into characters of its own choosing.
QString beyondAscii(const QString &column, bool server)
{
    return server ? QStringLiteral("CASE WHEN %1 ~ '[^ -~]' THEN '.' || %1 END").arg(column)
                  : QStringLiteral("CASE WHEN typeof(%1) = 'text' AND (%1 GLOB '*[^ -~]*' OR "
                                   "instr(CAST(%1 AS BLOB), x'00') > 0) THEN CAST(%1 AS BLOB) END")
                        .arg(column);
}

// The text read by beyondAscii; `utf8` false when the file's bytes are no
// text in UTF-8 (the server keeps none such).
QString readText(const QVariant &value, bool server, bool *utf8 = nullptr)
{
    if (utf8)
        *utf8 = true;
    if (server)
        return value.toString().mid(1);
    // A byte order mark at the start is the text's own character.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(value.toByteArray());
    if (utf8)
        *utf8 = !decoder.hasError();
    return text;
}

// What a restore says of a text whose bytes are no text in UTF-8, on either
// engine.
QString notUtf8(const QString &column)
{
    return QStringLiteral("holds in its %1 bytes that are not a text in UTF-8 (the encoding of "
                          "every text the program keeps)")
        .arg(column);
}

QString rowFault(const Table &table, qint64 line, const QStringList &key, const QString &what)
{
    return QStringLiteral("Row %1 of the table %2 in the backup%3 %4: no screen of this "
                          "program writes such a row.")
        .arg(line)
        .arg(table.name,
            key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key.join(QStringLiteral(", "))),
            what);
}

QString shortened(const QString &value)
{
    constexpr int kShown = 40;
    return value.size() > kShown ? value.left(kShown) + QStringLiteral("...") : value;
}

// The first row of `table` that no screen writes, or empty.
bool tableFault(const QSqlDatabase &db, const Table &table, QString *fault, QString *error)
{
    const bool server = isServer(db);
    QStringList faultCases;
    QStringList valueCases;
    QList<const Column *> faulty;
    QStringList keys;
    QList<const Column *> keyColumns;
    QStringList texts;
    QList<const Column *> textColumns;
    for (const Column &column : table.columns) {
        const QString when = faultyWhen(column, server);
        if (!when.isEmpty()) {
            faulty << &column;
            faultCases << QStringLiteral("WHEN %1 THEN %2").arg(when).arg(faulty.size());
            valueCases
                << QStringLiteral("WHEN %1 THEN %2").arg(when, shownValue(column.name, server));
        }
        if (column.key) {
            keyColumns << &column;
            keys << shownValue(column.name, server);
        }
        if (column.kind == Kind::Text) {
            textColumns << &column;
            texts << beyondAscii(column.name, server);
        }
    }
    if (faulty.isEmpty() && textColumns.isEmpty())
        return true;
    QStringList selected { QStringLiteral("line"), QStringLiteral("fault"),
        QStringLiteral("value") };
    QStringList inner {
        server ? QStringLiteral("row_number() OVER () AS line")
               : QStringLiteral("row_number() OVER (ORDER BY rowid) AS line"),
        faulty.isEmpty()
            ? QStringLiteral("0 AS fault")
            : QStringLiteral("CASE %1 ELSE 0 END AS fault").arg(faultCases.join(QLatin1Char(' '))),
        faulty.isEmpty()
            ? QStringLiteral("NULL AS value")
            : QStringLiteral("CASE %1 END AS value").arg(valueCases.join(QLatin1Char(' '))),
    };
    QStringList anyText;
    for (int i = 0; i < keys.size(); ++i) {
        inner << QStringLiteral("%1 AS k%2").arg(keys.at(i)).arg(i);
        selected << QStringLiteral("k%1").arg(i);
    }
    for (int i = 0; i < texts.size(); ++i) {
        inner << QStringLiteral("%1 AS t%2").arg(texts.at(i)).arg(i);
        selected << QStringLiteral("t%1").arg(i);
        anyText << QStringLiteral("t%1 IS NOT NULL").arg(i);
    }
    // The table's name is the shipped schema's own.
    const QString sql = QStringLiteral("SELECT %1 FROM (SELECT %2 FROM %3) AS numbered "
                                       "WHERE fault <> 0%4 ORDER BY line")
                            .arg(selected.join(QStringLiteral(", ")),
                                inner.join(QStringLiteral(", ")), table.name,
                                anyText.isEmpty() ? QString()
                                                  : QStringLiteral(" OR ")
                                        + anyText.join(QStringLiteral(" OR ")));
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    if (!query.exec(sql)) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const int firstText = 3 + int(keys.size());
    while (query.next()) {
        const qint64 line = query.value(0).toLongLong();
        QStringList key;
        for (int i = 0; i < keyColumns.size(); ++i)
            key << keyColumns.at(i)->name + QLatin1Char(' ') + query.value(3 + i).toString();
        const int which = query.value(1).toInt();
        if (which > 0) {
            const Column &column = *faulty.at(which - 1);
            *fault = rowFault(table, line, key,
                QStringLiteral("holds %1 as its %2, %3")
                    .arg(shortened(query.value(2).toString()), column.name, why(column)));
            return true;
        }
        for (int i = 0; i < textColumns.size(); ++i) {
            bool utf8 = true;
            const QString text = readText(query.value(firstText + i), server, &utf8);
            if (!utf8) {
                *fault = rowFault(table, line, key, notUtf8(textColumns.at(i)->name));
                return true;
            }
            if (!common::HasHiddenCharacter(text))
                continue;
            char32_t hidden = 0;
            for (const char32_t c : text.toUcs4())
                if (common::IsHiddenCharacter(c) && !hidden)
                    hidden = c;
            *fault = rowFault(table, line, key,
                QStringLiteral("holds in its %1 a character that no box of the program takes%2")
                    .arg(textColumns.at(i)->name,
                        hidden ? QStringLiteral(" (U+%1)").arg(
                            quint32(hidden), 4, 16, QLatin1Char('0'))
                               : QString()));
            return true;
        }
    }
    return true;
}

// ---- Texts an earlier build stored ----------------------------------------------------

// The row's number among the table's rows, as tableFault counts them, and
// what finds the row again inside the restore (its rowid, or on the server
// its place, which stays until the row is changed).
QString lineOf(bool server)
{
    return server ? QStringLiteral("row_number() OVER ()")
                  : QStringLiteral("row_number() OVER (ORDER BY rowid)");
}

QString idOf(bool server)
{
    return server ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

// The cleaned texts, given as one bound JSON text, as a table `v` of the
// row's id and one text column c0, c1... per cleaned column (NULL where the
// row's text stays).
QString cleanedSource(bool server, int columns)
{
    QStringList named;
    for (int i = 0; i < columns; ++i)
        named << (server ? QStringLiteral("c%1 text").arg(i)
                         : QStringLiteral("json_extract(value, '$.c%1') AS c%1").arg(i));
    return server ? QStringLiteral("json_to_recordset(CAST(:rows AS json)) AS v(id tid, %1)")
                        .arg(named.join(QStringLiteral(", ")))
                  : QStringLiteral("(SELECT json_extract(value, '$.id') AS id, %1 FROM "
                                   "json_each(:rows)) AS v")
                        .arg(named.join(QStringLiteral(", ")));
}

struct CleanedRow
{
    qint64 line = 0;
    QVariant id;
    QStringList key;
    QList<int> columns; // which of the cleaned columns changed
    QStringList texts; // their cleaned texts
};

QString keyText(const QStringList &key)
{
    return key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key.join(QStringLiteral(", ")));
}

// Two rows whose cleaned texts would be one key of `index`: the fault
// naming both, or empty.
bool collision(const QSqlDatabase &db, const Table &table, const KeptApart &index,
    const QList<const Column *> &cleanedColumns, const QList<const Column *> &keyColumns,
    const QString &rows, QString *fault, QString *error)
{
    const bool server = isServer(db);
    QStringList same;
    QString named;
    bool cleanedInIndex = false;
    QStringList notEmpty;
    static const QRegularExpression upper(
        QStringLiteral("^upper\\((\\w+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &item : index.items) {
        const QRegularExpressionMatch match = upper.match(item);
        const QString column = match.hasMatch() ? match.captured(1) : item;
        QString expression = QStringLiteral("t.%1").arg(column);
        for (int i = 0; i < cleanedColumns.size(); ++i)
            if (cleanedColumns.at(i)->name.compare(column, Qt::CaseInsensitive) == 0) {
                expression = QStringLiteral("COALESCE(v.c%1, t.%2)").arg(i).arg(column);
                cleanedInIndex = true;
                named = cleanedColumns.at(i)->name;
                if (index.emptyRepeats)
                    notEmpty << QStringLiteral("a.i%1 <> ''").arg(same.size());
            }
        same << (match.hasMatch() ? QStringLiteral("upper(%1)").arg(expression) : expression);
    }
    if (!cleanedInIndex)
        return true;
    QStringList inner { QStringLiteral("%1 AS line").arg(lineOf(server)),
        QStringLiteral("%1 AS id").arg(idOf(server)) };
    QStringList keysA;
    QStringList keysB;
    for (int i = 0; i < keyColumns.size(); ++i) {
        inner << QStringLiteral("%1 AS k%2").arg(shownValue(keyColumns.at(i)->name, server)).arg(i);
        keysA << QStringLiteral("a.k%1").arg(i);
        keysB << QStringLiteral("b.k%1").arg(i);
    }
    QStringList items;
    QStringList equal;
    for (int i = 0; i < same.size(); ++i) {
        items << QStringLiteral("%1 AS i%2").arg(same.at(i)).arg(i);
        equal << QStringLiteral("a.i%1 = b.i%1").arg(i);
    }
    equal << notEmpty;
    QStringList keysOfT;
    for (int i = 0; i < keyColumns.size(); ++i)
        keysOfT << QStringLiteral("t.k%1").arg(i);
    // The names are the shipped schema's own; the texts come bound.
    const QString sql
        = QStringLiteral("WITH m AS (SELECT t.line%1, %2, CASE WHEN v.id IS NULL THEN 0 ELSE 1 "
                         "END AS changed FROM (SELECT %3, * FROM %4) AS t LEFT JOIN %5 ON t.id = "
                         "v.id) SELECT a.line, b.line%6 FROM m AS a JOIN m AS b ON a.line < "
                         "b.line AND (a.changed = 1 OR b.changed = 1) AND %7 ORDER BY b.line, "
                         "a.line LIMIT 1")
              .arg(keysOfT.isEmpty() ? QString()
                                     : QStringLiteral(", ") + keysOfT.join(QStringLiteral(", ")),
                  items.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")), table.name,
                  cleanedSource(server, int(cleanedColumns.size())),
                  keysA.isEmpty()
                      ? QString()
                      : QStringLiteral(", ") + (keysA + keysB).join(QStringLiteral(", ")),
                  equal.join(QStringLiteral(" AND ")));
    QSqlQuery query(db);
    query.prepare(sql);
    query.bindValue(QStringLiteral(":rows"), rows);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    if (!query.next())
        return true;
    QStringList keyA;
    QStringList keyB;
    for (int i = 0; i < keyColumns.size(); ++i) {
        keyA << keyColumns.at(i)->name + QLatin1Char(' ') + query.value(2 + i).toString();
        keyB << keyColumns.at(i)->name + QLatin1Char(' ')
                + query.value(2 + int(keyColumns.size()) + i).toString();
    }
    *fault = QStringLiteral("Rows %1%2 and %3%4 of the table %5 in the backup hold in their %6 "
                            "texts that are one once the characters no box of the program takes "
                            "are taken out of them (an earlier build took them with a paste), and "
                            "the program keeps each %6 apart from the others.")
                 .arg(query.value(0).toString(), keyText(keyA), query.value(1).toString(),
                     keyText(keyB), table.name, named);
    return true;
}

// The key columns of `table` in a read of its rows, shown as k0, k1...:
// read from the table (`inner`) and kept by the read around it
// (`selected`).
QList<const Column *> readKeys(
    const Table &table, bool server, QStringList *inner, QStringList *selected = nullptr)
{
    QList<const Column *> keys;
    for (const Column &column : table.columns)
        if (column.key) {
            *inner << QStringLiteral("%1 AS k%2")
                          .arg(shownValue(column.name, server))
                          .arg(keys.size());
            if (selected)
                *selected << QStringLiteral("k%1").arg(keys.size());
            keys << &column;
        }
    return keys;
}

// Reads the rows of `table` in their order that have one of the texts
// `marked` tells of (each "tN IS NOT NULL"): the columns `inner` reads from
// the table, kept as `selected`.
bool readMarkedRows(QSqlQuery &query, const Table &table, const QStringList &inner,
    const QStringList &selected, const QStringList &marked, QString *error)
{
    common::dialect::readOnce(query);
    // The table's name and columns are the shipped schema's own.
    if (!query.exec(QStringLiteral("SELECT %1 FROM (SELECT %2 FROM %3) AS numbered WHERE %4 ORDER "
                                   "BY line")
                        .arg(selected.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
                            table.name, marked.join(QStringLiteral(" OR "))))) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    return true;
}

// Takes out of the free texts of `table` the pasted hidden characters an
// earlier build stored (CleanedAsPasted), where they are the only hidden
// ones; `changed` gets a line for each row changed.
bool cleanTable(const QSqlDatabase &db, const Table &table, QStringList *changed, QString *fault,
    QString *error)
{
    const bool server = isServer(db);
    QList<const Column *> textColumns;
    QStringList inner { QStringLiteral("%1 AS line").arg(lineOf(server)),
        QStringLiteral("%1 AS id")
            .arg(server ? QStringLiteral("CAST(ctid AS TEXT)") : QStringLiteral("rowid")) };
    QStringList selected { QStringLiteral("line"), QStringLiteral("id") };
    QStringList anyText;
    const QList<const Column *> keyColumns = readKeys(table, server, &inner, &selected);
    for (const Column &column : table.columns)
        if (column.kind == Kind::Text && column.values.isEmpty()) {
            inner << QStringLiteral("%1 AS t%2")
                         .arg(beyondAscii(column.name, server))
                         .arg(textColumns.size());
            selected << QStringLiteral("t%1").arg(textColumns.size());
            anyText << QStringLiteral("t%1 IS NOT NULL").arg(textColumns.size());
            textColumns << &column;
        }
    if (textColumns.isEmpty())
        return true;
    QSqlQuery query(db);
    if (!readMarkedRows(query, table, inner, selected, anyText, error))
        return false;
    QList<CleanedRow> rows;
    const int firstText = 2 + int(keyColumns.size());
    while (query.next()) {
        CleanedRow row;
        for (int i = 0; i < textColumns.size(); ++i) {
            // Bytes that are no text are refused with the rows' other faults.
            bool utf8 = true;
            const QString text = readText(query.value(firstText + i), server, &utf8);
            if (!utf8 || !HasHiddenCharacter(text) || !HasOnlyPastedHiddenCharacters(text))
                continue;
            row.columns << i;
            row.texts << CleanedAsPasted(text);
        }
        if (row.columns.isEmpty())
            continue;
        row.line = query.value(0).toLongLong();
        row.id = query.value(1);
        for (int i = 0; i < keyColumns.size(); ++i)
            row.key << keyColumns.at(i)->name + QLatin1Char(' ') + query.value(2 + i).toString();
        for (int i = 0; i < row.columns.size(); ++i) {
            const Column &column = *textColumns.at(row.columns.at(i));
            if (column.required && row.texts.at(i).isEmpty()) {
                *fault = QStringLiteral("Row %1 of the table %2 in the backup%3 holds as its %4 "
                                        "only characters that no box of the program takes (an "
                                        "earlier build took them with a paste): the %4 is left "
                                        "empty once they are taken out, and no screen of this "
                                        "program saves it empty.")
                             .arg(row.line)
                             .arg(table.name, keyText(row.key), column.name);
                return true;
            }
            if (column.needsLetter && !HasLetter(row.texts.at(i))) {
                *fault = QStringLiteral("Row %1 of the table %2 in the backup%3 holds as its %4 "
                                        "'%5' and characters that no box of the program takes "
                                        "(an earlier build took them with a paste): the %4 has "
                                        "no letter once they are taken out, and no screen of "
                                        "this program saves a %4 without one (its screen says "
                                        "\"%6\").")
                             .arg(row.line)
                             .arg(table.name, keyText(row.key), column.name,
                                 shortened(row.texts.at(i)), column.refusal);
                return true;
            }
        }
        rows << row;
    }
    query.finish();
    if (rows.isEmpty())
        return true;
    QJsonArray json;
    for (const CleanedRow &row : std::as_const(rows)) {
        QJsonObject object { { QStringLiteral("id"), QJsonValue::fromVariant(row.id) } };
        for (int i = 0; i < row.columns.size(); ++i)
            object.insert(QStringLiteral("c%1").arg(row.columns.at(i)), row.texts.at(i));
        json.append(object);
    }
    const QString bound = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    for (const KeptApart &index : table.keptApart) {
        if (!collision(db, table, index, textColumns, keyColumns, bound, fault, error))
            return false;
        if (!fault->isEmpty())
            return true;
    }
    QStringList set;
    for (int i = 0; i < textColumns.size(); ++i)
        set << QStringLiteral("%1 = COALESCE(v.c%2, %3%1)")
                   .arg(textColumns.at(i)->name)
                   .arg(i)
                   .arg(server ? QStringLiteral("t.") : QString());
    // The names are the shipped schema's own; the texts come bound.
    query.prepare(server ? QStringLiteral("UPDATE %1 AS t SET %2 FROM %3 WHERE t.ctid = v.id")
                               .arg(table.name, set.join(QStringLiteral(", ")),
                                   cleanedSource(true, int(textColumns.size())))
                         : QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %1.rowid = v.id")
                               .arg(table.name, set.join(QStringLiteral(", ")),
                                   cleanedSource(false, int(textColumns.size()))));
    query.bindValue(QStringLiteral(":rows"), bound);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    for (const CleanedRow &row : std::as_const(rows)) {
        QStringList columns;
        for (const int i : row.columns)
            columns << textColumns.at(i)->name;
        *changed << QStringLiteral("Row %1 of the table %2%3: %4")
                        .arg(row.line)
                        .arg(table.name, keyText(row.key), columns.join(QStringLiteral(", ")));
    }
    return true;
}

// ---- What the screens check of the names they save ----------------------------------

// The condition that a text of `column` may fail its screen's check, which
// only texts with no character of printable ASCII (no letter, for a name)
// can: those rows alone are read. A NULL is a column an earlier build's file
// lacked.
QString mayFailRequired(const Column &column, bool server)
{
    const QString chosen = column.needsLetter ? QStringLiteral("A-Za-z") : QStringLiteral("!-~");
    const QString given = column.emptyAllowed ? QStringLiteral("%1 <> ''").arg(column.name)
                                              : QStringLiteral("%1 IS NOT NULL").arg(column.name);
    return server ? QStringLiteral("(%1 AND %2 !~ '[%3]')").arg(given, column.name, chosen)
                  : QStringLiteral("(%1 AND NOT %2 GLOB '*[%3]*')").arg(given, column.name, chosen);
}

// The first row of `table` whose required text its screen would refuse
// (blank once trimmed, or a name without a letter), after the cleaning.
bool requiredFault(const QSqlDatabase &db, const Table &table, QString *fault, QString *error)
{
    const bool server = isServer(db);
    QList<const Column *> required;
    QStringList inner { QStringLiteral("%1 AS line").arg(lineOf(server)) };
    QStringList selected { QStringLiteral("line") };
    QStringList anyText;
    const QList<const Column *> keyColumns = readKeys(table, server, &inner, &selected);
    for (const Column &column : table.columns)
        if (column.required) {
            inner << QStringLiteral("CASE WHEN %1 THEN %2 END AS t%3")
                         .arg(mayFailRequired(column, server), column.name)
                         .arg(required.size());
            selected << QStringLiteral("t%1").arg(required.size());
            anyText << QStringLiteral("t%1 IS NOT NULL").arg(required.size());
            required << &column;
        }
    if (required.isEmpty())
        return true;
    QSqlQuery query(db);
    if (!readMarkedRows(query, table, inner, selected, anyText, error))
        return false;
    const int firstText = 1 + int(keyColumns.size());
    while (query.next()) {
        QStringList keyValues;
        for (int k = 0; k < keyColumns.size(); ++k)
            keyValues << query.value(1 + k).toString();
        // The "none" rows the schema ships hold empty names.
        const bool shippedRow = table.shippedRows.contains(keyValues.join(QLatin1Char('\n')));
        for (int i = 0; i < required.size(); ++i) {
            const QVariant value = query.value(firstText + i);
            if (value.isNull())
                continue;
            const Column &column = *required.at(i);
            const QString text = value.toString();
            if (text.isEmpty() && shippedRow)
                continue;
            QString what;
            if (text.isEmpty())
                what = QStringLiteral("nothing, and no screen of this program saves it empty");
            else if (text.trimmed().isEmpty())
                what = QStringLiteral("only spaces: the %1 is left empty once they are trimmed, "
                                      "as a save trims it, and no screen of this program saves it "
                                      "empty")
                           .arg(column.name);
            else if (column.needsLetter && !HasLetter(text))
                what = QStringLiteral("'%2', which has no letter, and no screen of this program "
                                      "saves a %1 without one")
                           .arg(column.name, shortened(text));
            else
                continue;
            QStringList key;
            for (int k = 0; k < keyColumns.size(); ++k)
                key << keyColumns.at(k)->name + QLatin1Char(' ') + query.value(1 + k).toString();
            *fault = QStringLiteral("Row %1 of the table %2 in the backup%3 holds as its %4 %5 "
                                    "(its screen says \"%6\").")
                         .arg(query.value(0).toLongLong())
                         .arg(table.name, keyText(key), column.name, what, column.refusal);
            return true;
        }
    }
    return true;
}

// A row of a table whose names a screen keeps apart, as read for the check.
struct NamedRow
{
    qint64 line = 0;
    QStringList key;
    QString name; // as stored
};

// Two rows of `table` whose names the screen of `rule` takes for one, on
// every row: the fault naming both, or empty. Each name is compared as the
// screen compares the one it shows (trimmed) with the others (trimmed, or
// as stored), in one pass over the rows. The rows come group by group, so
// that only one group's names are held whatever the school's size; of the
// clashes, the one a pass in the rows' own order meets first is told.
bool screenClash(const QSqlDatabase &db, const Table &table, const KeptApart &rule, QString *fault,
    QString *error)
{
    const bool server = isServer(db);
    static const QRegularExpression upper(
        QStringLiteral("^upper\\((\\w+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QString compared = rule.items.last();
    const QRegularExpressionMatch match = upper.match(compared);
    const QString nameColumn = match.hasMatch() ? match.captured(1) : compared;
    QStringList inner { QStringLiteral("%1 AS line").arg(lineOf(server)) };
    const QList<const Column *> keyColumns = readKeys(table, server, &inner);
    // Groups are whole numbers (checked before), names texts.
    QString order;
    for (int i = 0; i + 1 < rule.items.size(); ++i) {
        inner << QStringLiteral("CAST(%1 AS TEXT) AS g%2").arg(rule.items.at(i)).arg(i);
        order += QStringLiteral("g%1, ").arg(i);
    }
    inner << QStringLiteral("%1 AS name").arg(nameColumn)
          << QStringLiteral("%1 AS compared").arg(compared);
    QSqlQuery query(db);
    // Nothing else runs on the connection until the last row is read: on
    // the server too the rows come one by one, not the whole table at once.
    query.setForwardOnly(true);
    // The table's name and columns are the shipped schema's own.
    // The empty names that repeat are not read (every student's who is not
    // relieved).
    if (!query.exec(
            QStringLiteral("SELECT * FROM (SELECT %1 FROM %2) AS numbered%3 ORDER BY %4line")
                .arg(inner.join(QStringLiteral(", ")), table.name,
                    rule.emptyRepeats ? QStringLiteral(" WHERE name <> ''") : QString(), order))) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const int groups = int(rule.items.size()) - 1;
    const int firstGroup = 1 + int(keyColumns.size());
    QString current; // the group read
    QList<NamedRow> rows; // of the group read
    // The group's earlier rows by their name, as the others' are compared
    // and as the shown one is; the first row of each.
    QHash<QString, int> asOthers;
    QHash<QString, int> asShown;
    // The clash met first so far: the row and the earlier one it clashes with.
    std::optional<std::pair<NamedRow, NamedRow>> clash;
    while (query.next()) {
        QString group;
        for (int i = 0; i < groups; ++i)
            group += query.value(firstGroup + i).toString() + QLatin1Char('\n');
        if (group != current) {
            current = group;
            rows.clear();
            asOthers.clear();
            asShown.clear();
        }
        const QString stored = query.value(firstGroup + groups + 1).toString();
        const QString other = rule.storedTrimmed ? stored.trimmed() : stored;
        const QString shown = stored.trimmed();
        const bool empty = shown.isEmpty();
        int earlier = -1;
        if (!(empty && rule.emptyRepeats)) {
            earlier = asOthers.value(shown, -1);
            const int alike = asShown.value(other, -1);
            if (alike >= 0 && (earlier < 0 || alike < earlier))
                earlier = alike;
        }
        NamedRow row;
        row.line = query.value(0).toLongLong();
        row.name = query.value(firstGroup + groups).toString();
        for (int k = 0; k < keyColumns.size(); ++k)
            row.key << keyColumns.at(k)->name + QLatin1Char(' ') + query.value(1 + k).toString();
        if (earlier >= 0) {
            // The group's rows come in their order: its first clash is the
            // one met first in it.
            if (!clash || row.line < clash->first.line)
                clash.emplace(row, rows.at(earlier));
            continue;
        }
        rows << row;
        if (!(empty && rule.emptyRepeats)) {
            if (!asOthers.contains(other))
                asOthers.insert(other, int(rows.size()) - 1);
            if (!asShown.contains(shown))
                asShown.insert(shown, int(rows.size()) - 1);
        }
    }
    if (clash) {
        const NamedRow &first = clash->second;
        const NamedRow &row = clash->first;
        *fault = QStringLiteral("Rows %1%2 and %3%4 of the table %5 in the backup hold in "
                                "their %6 '%7' and '%8', which its screen takes for one %6 "
                                "(\"%9\"), and the program keeps each %6 apart from the "
                                "others.")
                     .arg(first.line)
                     .arg(keyText(first.key))
                     .arg(row.line)
                     .arg(keyText(row.key), table.name, nameColumn, shortened(first.name),
                         shortened(row.name), rule.refusal);
    }
    return true;
}

// The rules of `table`'s screens on every row, cleaned or not: the
// required texts, then the names kept apart.
bool screenFault(const QSqlDatabase &db, const Table &table, QString *fault, QString *error)
{
    if (!requiredFault(db, table, fault, error))
        return false;
    for (const KeptApart &rule : table.keptApart) {
        if (!fault->isEmpty())
            break;
        if (rule.byScreen && !screenClash(db, table, rule, fault, error))
            return false;
    }
    return true;
}

// The rows that are no row of one table but a rule of the whole school: the
// one current academic year every screen works in, and the marker row.
bool schoolFault(const QSqlDatabase &db, QString *fault, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT (SELECT count(*) FROM AcademicYearSetup WHERE "
                                   "upper(Status) = 'Y'), (SELECT count(*) FROM MRCODE), "
                                   "(SELECT count(*) FROM MRCODE WHERE MRCode = 1)"))
        || !query.next()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const qint64 current = query.value(0).toLongLong();
    if (current == 0)
        *fault = QStringLiteral("The table AcademicYearSetup in the backup holds no current "
                                "academic year: every screen works in the current year, and the "
                                "program keeps exactly one.");
    else if (current > 1)
        *fault = QStringLiteral("The table AcademicYearSetup in the backup holds %1 current "
                                "academic years: the program keeps exactly one.")
                     .arg(current);
    else if (query.value(1).toLongLong() != 1 || query.value(2).toLongLong() != 1)
        *fault = QStringLiteral("The table MRCODE in the backup does not hold the program's "
                                "marker row (one row, 1) alone.");
    return true;
}

// ---- The fingerprint ------------------------------------------------------------------

// Each row's values hashed (FNV-1a, with each value's type and length) and
// the hashes added: the same rows give the same sum in whatever order the
// engine reads them.
void rowsStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    quint64 hash = 14695981039346656037ull;
    const auto mix = [&hash](const void *data, qint64 size) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (qint64 i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    for (int i = 0; i < count; ++i) {
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(values[i]));
        mix(&type, 1);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_value_int64(values[i]);
            mix(&value, sizeof value);
        } else if (type == SQLITE_FLOAT) {
            const double value = sqlite3_value_double(values[i]);
            mix(&value, sizeof value);
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const void *data = type == SQLITE_TEXT
                ? static_cast<const void *>(sqlite3_value_text(values[i]))
                : sqlite3_value_blob(values[i]);
            const int size = sqlite3_value_bytes(values[i]);
            mix(&size, sizeof size);
            mix(data, size);
        }
    }
    // Spread the last bytes over the whole hash before the sum.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    *sum += hash;
}

void rowsFinal(sqlite3_context *context)
{
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum ? sqlite3_int64(*sum) : 0);
}

const char kRowsFunction[] = "scorelens_rows";

bool addRowsFunction(const QSqlDatabase &db, QString *error)
{
    return common::dialect::addSqliteFunction(
        db, kRowsFunction, -1, nullptr, rowsStep, rowsFinal, error);
}

} // namespace

bool IsRunningCopiesTable(const QString &table)
{
    return table.compare(QLatin1String("ScreenStatus"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("ExamBoardMaster"), Qt::CaseInsensitive) == 0;
}

QString RestoredRowsFault(const QSqlDatabase &db, QString *error)
{
    const Shipped &tables = shipped();
    if (!tables.error.isEmpty()) {
        *error = tables.error;
        return QString();
    }
    QString fault;
    for (const Table &table : tables.tables) {
        if (IsRunningCopiesTable(table.name))
            continue;
        if (!tableFault(db, table, &fault, error) || !fault.isEmpty())
            return fault;
        if (!screenFault(db, table, &fault, error) || !fault.isEmpty())
            return fault;
    }
    schoolFault(db, &fault, error);
    return fault;
}

bool CleanEarlierBuildTexts(
    const QSqlDatabase &db, QStringList *changed, QString *fault, QString *error)
{
    const Shipped &tables = shipped();
    if (!tables.error.isEmpty()) {
        *error = tables.error;
        return false;
    }
    for (const Table &table : tables.tables) {
        if (IsRunningCopiesTable(table.name))
            continue;
        if (!cleanTable(db, table, changed, fault, error))
            return false;
        if (!fault->isEmpty())
            return true;
    }
    return true;
}

namespace {

// The fault of row `line` of a shipped table, told by `what` of the column
// named `column`, the row's key from `row`; empty when the table or the
// column is none the program ships.
QString faultOfColumn(const QString &table, qint64 line, const QString &column,
    const QHash<QString, QString> &row, const std::function<QString(const Column &)> &what)
{
    for (const Table &shippedTable : shipped().tables) {
        if (shippedTable.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList key;
        const Column *refused = nullptr;
        for (const Column &each : shippedTable.columns) {
            if (each.key)
                key << each.name + QLatin1Char(' ') + row.value(each.name.toLower());
            if (each.name.compare(column, Qt::CaseInsensitive) == 0)
                refused = &each;
        }
        return refused ? rowFault(shippedTable, line, key, what(*refused)) : QString();
    }
    return QString();
}

} // namespace

QString RefusedValueFault(const QString &table, qint64 line, const QString &column,
    const QString &value, const QHash<QString, QString> &row)
{
    return faultOfColumn(table, line, column, row, [&value](const Column &refused) {
        return QStringLiteral("holds %1 as its %2, %3")
            .arg(shortened(value), refused.name, why(refused));
    });
}

QString NotUtf8Fault(
    const QString &table, qint64 line, const QString &column, const QHash<QString, QString> &row)
{
    return faultOfColumn(
        table, line, column, row, [](const Column &refused) { return notUtf8(refused.name); });
}

QString SchoolFingerprint(const QSqlDatabase &db, QString *error)
{
    const Shipped &tables = shipped();
    if (!tables.error.isEmpty()) {
        *error = tables.error;
        return QString();
    }
    const bool server = isServer(db);
    if (!server && !addRowsFunction(db, error))
        return QString();
    QStringList parts;
    QSqlQuery query(db);
    for (const Table &table : tables.tables) {
        if (IsRunningCopiesTable(table.name))
            continue;
        QStringList columns;
        for (const Column &column : table.columns)
            columns << column.name;
        // Names are the shipped schema's own.
        const QString sql = server
            ? QStringLiteral("SELECT count(*), CAST(COALESCE(sum(hashtextextended(CAST(r AS "
                             "TEXT), 0)), 0) AS TEXT) FROM %1 AS r")
                  .arg(table.name)
            : QStringLiteral("SELECT count(*), %1(%2) FROM %3")
                  .arg(
                      QLatin1String(kRowsFunction), columns.join(QStringLiteral(", ")), table.name);
        if (!query.exec(sql) || !query.next()) {
            *error = common::engineMessage(query.lastError());
            return QString();
        }
        parts << QStringLiteral("%1:%2:%3")
                     .arg(table.name, query.value(0).toString(), query.value(1).toString());
        query.finish();
    }
    return parts.join(QLatin1Char(';'));
}

const QList<ShippedTableColumns> &ShippedMainTables(QString *error)
{
    static const QList<ShippedTableColumns> listed = [] {
        QList<ShippedTableColumns> names;
        for (const Table &table : shipped().tables) {
            ShippedTableColumns entry { table.name, {} };
            for (const Column &column : table.columns)
                entry.columns << column.name;
            names << entry;
        }
        return names;
    }();
    if (error && !shipped().error.isEmpty())
        *error = shipped().error;
    return listed;
}

DbResult SchoolStillAsAsked(const QSqlDatabase &db, const QString &asked)
{
    if (asked.isEmpty())
        return DbResult::ok();
    QString error;
    const QString now = SchoolFingerprint(db, &error);
    if (now.isEmpty())
        return DbResult::failure(error);
    if (now != asked)
        return DbResult::changedMeanwhile(QString::fromLatin1(kChangedSinceAskedMessage));
    return DbResult::ok();
}

} // namespace common
