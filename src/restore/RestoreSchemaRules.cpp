#include "restore/RestoreSchemaRules.h"

#include "classes/ClassDivisionRules.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "marks/MarkRules.h"
#include "masters/MasterRules.h"
#include "security/UserRules.h"
#include "setup/SchoolRules.h"
#include "students/StudentRules.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace restore {

namespace {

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

// The names a screen keeps apart though no key of the database does, as
// each subsystem's rules module states them for its screen.
const common::KeptApartNames kKeptApartByScreens[] = {
    classes::kClassNamesApart,
    classes::kDivisionNamesApart,
    marks::kGradesApart,
    students::kTcNumbersApart,
    masters::kStateNamesApart,
    masters::kCityNamesApart,
    masters::kExamNamesApart,
    masters::kSubjectNamesApart,
    masters::kSubjectShortNamesApart,
    masters::kBloodGroupNamesApart,
    masters::kSalutationNamesApart,
    masters::kTeacherNamesApart,
    masters::kTeacherShortNamesApart,
};

// The texts a screen refuses to save blank, as each subsystem's rules
// module states them for its screen ("Enter State Name", "Grade Should Not
// Be Empty"...). The Student and Teacher Masters ask for a letter in a name
// besides, their own check: a restore takes a name without one as the
// first build, which asked for none, saved it.
const common::RequiredText kRequiredTexts[] = {
    masters::kStateNameRequired,
    masters::kCityNameRequired,
    masters::kExamNameRequired,
    masters::kSubjectNameRequired,
    masters::kSubjectShortNameRequired,
    masters::kBloodGroupNameRequired,
    masters::kSalutationNameRequired,
    masters::kTeacherNameRequired,
    masters::kTeacherShortNameRequired,
    setup::kSchoolNameRequired,
    setup::kSchoolAddressRequired,
    setup::kSchoolPincodeRequired,
    classes::kClassNameRequired,
    classes::kDivisionNameRequired,
    students::kOptionalAdmissionNoRequired,
    students::kStudentNameRequired,
    students::kStudentAddressRequired,
    students::kStudentPincodeRequired,
    students::kTcNumberRequired,
    marks::kGradeRequired,
    security::kUserNameRequired,
    security::kLoginIdRequired,
};

const common::RequiredText *requiredText(const QString &table, const QString &column)
{
    for (const common::RequiredText &required : kRequiredTexts)
        if (table.compare(QLatin1String(required.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(required.column), Qt::CaseInsensitive) == 0)
            return &required;
    return nullptr;
}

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

// An item of a unique index as the schema writes it: "StateCode",
// "upper(CityName)".
KeptItem keptItem(const QString &item)
{
    static const QRegularExpression upper(
        QStringLiteral("^upper\\((\\w+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = upper.match(item.trimmed());
    return match.hasMatch() ? KeptItem { match.captured(1), true } : KeptItem { item.trimmed() };
}

// The names a screen's rule keeps apart: the group's columns, then the name,
// by the engine's upper() where the screen compares so.
KeptApart keptByScreen(const common::KeptApartNames &rule)
{
    KeptApart kept;
    kept.screen = &rule;
    for (const QString &column :
        QString::fromLatin1(rule.group).split(QLatin1Char(','), Qt::SkipEmptyParts))
        kept.items << KeptItem { column };
    kept.items << KeptItem { QString::fromLatin1(rule.name),
        rule.comparison != common::NameComparison::Trimmed };
    return kept;
}

bool readColumns(QSqlQuery &query, TableRules *table, QString *error)
{
    query.prepare(
        QStringLiteral("SELECT name, type, pk FROM pragma_table_info(:name) ORDER BY cid"));
    query.bindValue(QStringLiteral(":name"), table->name);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const common::DbResult read = common::readRows(query, [&] {
        ColumnRules column;
        column.name = query.value(0).toString();
        column.kind = kindOf(query.value(1).toString(), &column.length);
        column.key = query.value(2).toInt() > 0;
        if (column.kind == Kind::Text) {
            column.values = flagValues(table->name, column.name);
            column.required = requiredText(table->name, column.name);
        }
        table->columns << column;
    });
    if (!common::succeeded(read, error))
        return false;
    query.finish();
    return true;
}

// The keys the table's own definition makes (its primary key and UNIQUE
// columns), by their columns; the names its screens keep apart; and its
// unique indexes.
bool readKeptApart(QSqlQuery &query, TableRules *table, QString *error)
{
    query.prepare(QStringLiteral(
        "SELECT l.name, i.name FROM pragma_index_list(:name) AS l, pragma_index_info(l.name) "
        "AS i WHERE l.\"unique\" AND l.origin IN ('pk', 'u') ORDER BY l.name, i.seqno"));
    query.bindValue(QStringLiteral(":name"), table->name);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    QString keyName;
    const common::DbResult read = common::readRows(query, [&] {
        if (query.value(0).toString() != keyName) {
            keyName = query.value(0).toString();
            table->keptApart << KeptApart();
        }
        table->keptApart.last().items << KeptItem { query.value(1).toString() };
    });
    if (!common::succeeded(read, error))
        return false;
    query.finish();
    for (const common::KeptApartNames &rule : kKeptApartByScreens)
        if (table->name.compare(QLatin1String(rule.table), Qt::CaseInsensitive) == 0)
            table->keptApart << keptByScreen(rule);
    query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                 "tbl_name = :name AND sql LIKE 'CREATE UNIQUE INDEX %'"));
    query.bindValue(QStringLiteral(":name"), table->name);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    // "CREATE UNIQUE INDEX name ON table (StateCode, upper(CityName))"
    static const QRegularExpression items(QStringLiteral("\\((.*)\\)\\s*$"));
    const common::DbResult indexes = common::readRows(query, [&] {
        const QString sql = query.value(0).toString();
        const QRegularExpressionMatch match
            = items.match(sql.mid(sql.indexOf(QLatin1String(" ON "))));
        if (!match.hasMatch())
            return;
        KeptApart index;
        for (const QString &item : match.captured(1).split(QLatin1Char(',')))
            index.items << keptItem(item);
        table->keptApart << index;
    });
    if (!common::succeeded(indexes, error))
        return false;
    query.finish();
    return true;
}

// The keys of the rows the schema itself puts into the table.
bool readShippedRows(QSqlQuery &query, TableRules *table, QString *error)
{
    QStringList keys;
    for (const ColumnRules &column : table->columns)
        if (column.key)
            keys << column.name;
    // The table's name and columns are the shipped schema's own.
    if (keys.isEmpty()
        || !query.exec(QStringLiteral("SELECT %1 FROM %2")
                           .arg(keys.join(QStringLiteral(", ")), table->name))) {
        if (query.lastError().isValid()) {
            *error = common::engineMessage(query.lastError());
            return false;
        }
        return true;
    }
    const common::DbResult read = common::readRows(query, [&] {
        QStringList key;
        for (int k = 0; k < keys.size(); ++k)
            key << query.value(k).toString();
        table->shippedRows.insert(key.join(QLatin1Char('\n')));
    });
    if (!common::succeeded(read, error))
        return false;
    query.finish();
    return true;
}

bool readShipped(QSqlDatabase db, QList<TableRules> *tables, QString *error)
{
    if (!common::applySchema(
            db, common::shippedSchema(QString::fromLatin1(common::kMainDatabaseFile)), error))
        return false;
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const common::DbResult read = common::readRows(query, [&] {
        TableRules table;
        table.name = query.value(0).toString();
        *tables << table;
    });
    if (!common::succeeded(read, error))
        return false;
    query.finish();
    for (TableRules &table : *tables)
        if (!readColumns(query, &table, error) || !readKeptApart(query, &table, error)
            || !readShippedRows(query, &table, error))
            return false;
    return true;
}

struct Shipped
{
    QList<TableRules> tables;
    QString error;
};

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
                readShipped(db, &built.tables, &built.error);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (built.error.isEmpty() && built.tables.isEmpty())
            built.error = QStringLiteral("no shipped schema");
        return built;
    }();
    return tables;
}

} // namespace

const QList<TableRules> *ShippedTableRules(QString *error)
{
    if (!shipped().error.isEmpty()) {
        *error = shipped().error;
        return nullptr;
    }
    return &shipped().tables;
}

bool IsRunningCopiesTable(const QString &table)
{
    return table.compare(QLatin1String("ScreenStatus"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("ExamBoardMaster"), Qt::CaseInsensitive) == 0;
}

const QList<ShippedTableColumns> &ShippedMainTables(QString *error)
{
    static const QList<ShippedTableColumns> listed = [] {
        QList<ShippedTableColumns> names;
        for (const restore::TableRules &table : restore::shipped().tables) {
            ShippedTableColumns entry { table.name, {} };
            for (const restore::ColumnRules &column : table.columns)
                entry.columns << column.name;
            names << entry;
        }
        return names;
    }();
    if (error && !restore::shipped().error.isEmpty())
        *error = restore::shipped().error;
    return listed;
}

} // namespace restore
