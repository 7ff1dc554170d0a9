/*
 * Builds a whole generated school for the benchmarks and tears it down again. The constructor
 * clears the program's run-time state, answers every message box through QuietMessages, treats
 * every file opening as done, makes the database files (or a server database) in a temporary
 * folder, opens them and writes the rows through populate; the destructor undoes these steps.
 * populate writes through Insert objects that share one failure string, so the first error stops
 * every later insert. subjectsOf and studentsOf compute codes with the same arithmetic populate
 * numbers rows by, so a benchmark can name rows without reading them back.
 */
#include "SchoolData.h"

#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/ServerSettings.h"
#include "common/modScorelens.h"
#include "platform/FileOpener.h"
#include "screenkit/ChildForms.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <random>

namespace {

const char *const kFirstNames[] = { "Aarav", "Meera", "Kabir", "Ananya", "Rohan", "Diya", "Vivaan",
    "Isha", "Arjun", "Saanvi", "Ishaan", "Kavya", "Nikhil", "Priya", "Aditya", "Riya", "Karthik",
    "Lakshmi", "Manav", "Nandini", "Omkar", "Pooja", "Rahul", "Sneha" };
const char *const kSurnames[]
    = { "Sharma", "Iyer", "Nair", "Menon", "Reddy", "Patel", "Das", "Pillai", "Rao", "Kumar",
          "Singh", "Joshi", "Bose", "Gupta", "Mehta", "Varma", "Shetty", "Kulkarni" };
// Twelve names; populate names subjects past twelve "Subject N", so with the default pool of 14,
// subjects 13 and 14 get such names.
const char *const kSubjectNames[]
    = { "English", "Mathematics", "Science", "Social Studies", "Hindi", "Tamil", "Computer Science",
          "Physics", "Chemistry", "Biology", "Drawing", "Moral Science" };
// Twelve names; classes past twelve are named "C13", "C14" and so on in populate.
const char *const kClassNames[]
    = { "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII" };
// Exams past four are named "Exam N" in populate.
const char *const kExamNames[] = { "First Term", "Mid Term", "Second Term", "Annual" };

// Grade bands from the highest (Status 1) down to the zero band; the second
// lowest total average is the pass mark.
struct Band
{
    double totalAverage;
    double subjectAverage;
    const char *grade;
};
// populate writes every band for each exam and class-division with Status b + 1, so A is 1 and E
// is 5.
const Band kBands[]
    = { { 80, 60, "A" }, { 65, 50, "B" }, { 50, 40, "C" }, { 35, 35, "D" }, { 0, 0, "E" } };

// The pool is four wider than any one class-division's share, so neighbouring classes take
// overlapping, shifted windows of it; the default shape gives 14 subjects.
int subjectPool(const SchoolShape &shape)
{
    return shape.subjects + 4;
}

// A prepared insert that stops at the first failure and keeps its message.
class Insert
{
public:
    // A failed prepare is recorded at once, so every call on this insert then returns false
    // without executing.
    Insert(QSqlDatabase db, const QString &sql, QString *error)
        : m_query(db)
        , m_error(error)
    {
        if (!m_query.prepare(sql))
            fail();
    }

    // Values are bound by position and must follow the statement's placeholders; returns false
    // when this insert, or any other sharing the error string, has already failed.
    bool operator()(const QVariantList &values)
    {
        if (!m_error->isEmpty())
            return false;
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            fail();
        return m_error->isEmpty();
    }

private:
    // Only the first failure is kept, so the message names the statement that broke first rather
    // than one that failed after it.
    void fail()
    {
        if (m_error->isEmpty())
            *m_error = m_query.lastError().text() + QStringLiteral(" in: ") + m_query.lastQuery();
    }

    QSqlQuery m_query;
    // Shared by every Insert in populate; the string must outlive them.
    QString *m_error;
};

} // namespace

// OK-only boxes never take from the queue; OK/Cancel boxes take a queued answer or OK; Yes/No
// boxes take a queued answer or Yes.
platform::MsgAnswer QuietMessages::show(const platform::MsgRequest &request)
{
    ++m_shown;
    m_lastText = request.text;
    switch (request.buttons) {
    case platform::MsgButtons::OK:
        return platform::MsgAnswer::OK;
    case platform::MsgButtons::OKCancel:
        return m_script.isEmpty() ? platform::MsgAnswer::OK : m_script.dequeue();
    case platform::MsgButtons::YesNo:
    case platform::MsgButtons::YesNoCancel:
        break;
    }
    return m_script.isEmpty() ? platform::MsgAnswer::Yes : m_script.dequeue();
}

SchoolData::SchoolData(const SchoolShape &shape)
    : m_shape(shape)
{
    // Forms, connections and run-time state from any earlier school are cleared before this one's
    // folder is made, so nothing still points at old files.
    screenkit::UnloadAllForms();
    common::CloseDatabases();
    common::ResetRuntimeState();
    platform::setMessageService(&messages);
    platform::setFileOpener([](const QString &) { return true; });

    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    const char *files[] = { common::kMainDatabaseFile, common::kTempDatabaseFile,
        common::kBackupDatabaseFile, common::kHelpDatabaseFile };
    // On a server the main database lives there, so its file is skipped below; the settings file
    // written by makeServerDatabase names the server database instead.
    if (onServer()) {
        QString error;
        if (!makeServerDatabase(&error)) {
            m_error = error;
            return;
        }
    }
    for (const char *file : files) {
        if (onServer() && qstrcmp(file, common::kMainDatabaseFile) == 0)
            continue;
        QString error;
        if (!common::createShippedDatabase(m_dir.filePath(QString::fromLatin1(file)), &error)) {
            m_error = QString::fromLatin1(file) + QStringLiteral(": ") + error;
            return;
        }
    }
    // The program folder is set only after every file exists there, so OpenDatabase finds them.
    common::SetProgramFolder(m_dir.path());
    common::gstrTempFolder = m_dir.filePath(QStringLiteral("Temp"));
    QDir().mkpath(common::gstrTempFolder);

    QString error;
    if (!common::OpenDatabase(&error)) {
        m_error = error;
        return;
    }
    // On any failure the run-time globals below stay unset, and isReady reports the error.
    if (!populate(&error)) {
        m_error = error;
        return;
    }

    // These match the AcademicYearSetup row populate writes: year 1, 2025 to 2026, 1 June to 31
    // May.
    common::gintAcademicYearCode = academicYear();
    common::gintYearFrom = 2025;
    common::gintYearTo = 2026;
    common::gdtFromDate = QDate(2025, 6, 1);
    common::gdtToDate = QDate(2026, 5, 31);
    common::gblnYearExists = true;
    common::gblnSchoolExists = true;
    common::gintUserCode = 0;
    common::gstrUserName = QStringLiteral("Office");
    common::gstrHeaderSchoolName = QStringLiteral("Lakeside Higher Secondary School");
    common::gstrHeaderAddress = QStringLiteral("12 Canal Road");
    common::gstrHeaderCityLine = QStringLiteral("Riverton - 600001");
}

SchoolData::~SchoolData()
{
    // Forms are unloaded and their deferred deletions delivered before the databases close, so no
    // screen is left holding a query on them.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    common::CloseDatabases();
    // The school's server database is dropped with FORCE only after the program's own connections
    // close; the admin connection that dropped it is closed next.
    if (!m_serverDatabase.isEmpty())
        serverAdmin(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
    common::closeDatabase(QString::fromLatin1(kAdminConnection));
    common::ResetRuntimeState();
    screenkit::SetMainWindowHost(nullptr);
    common::SetProgramFolder(QString());
    platform::setMessageService(nullptr);
    platform::setFileOpener({});
}

bool SchoolData::onServer()
{
    // The screen tests built on a generated school follow the test run's engine.
    const QLatin1String server("postgres");
    // Either variable set to exactly "postgres" selects the server; any other value, or none,
    // means SQLite.
    return qEnvironmentVariable("SCORELENS_BENCH_ENGINE") == server
        || qEnvironmentVariable("SCORELENS_TEST_ENGINE") == server;
}

QString SchoolData::engineName()
{
    return onServer() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

// Returns an empty string on success, else the driver's error text. The admin connection to the
// server's "postgres" database is opened on first use and stays open for the destructor's drop.
QString SchoolData::serverAdmin(const QString &sql)
{
    const QString name = QString::fromLatin1(kAdminConnection);
    if (!QSqlDatabase::contains(name)) {
        QString error;
        if (!common::openServerDatabase(
                name, common::serverFromEnvironment(QStringLiteral("postgres")), &error, false))
            return error;
    }
    QSqlQuery query(QSqlDatabase::database(name, false));
    return query.exec(sql) ? QString() : query.lastError().text();
}

// A database of its own on the server, with the shipped schema, named in
// the folder's settings file as an office's would be.
bool SchoolData::makeServerDatabase(QString *error)
{
    // Named after the process id so runs at once on one server do not collide; a leftover database
    // of the same name is dropped first.
    const QString database = QStringLiteral("sl_bench_%1").arg(QCoreApplication::applicationPid());
    *error = serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
    if (error->isEmpty())
        *error = serverAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                            "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                                 .arg(database));
    if (!error->isEmpty())
        return false;
    m_serverDatabase = database;
    const common::ServerSettings server = common::serverFromEnvironment(database);
    // The settings file is written into the folder only after the schema has been created on the
    // server.
    return common::createServerDatabase(server, error)
        && common::writeServerSettings(m_dir.path(), server);
}

QString SchoolData::path(const QString &name) const
{
    // An empty name gives the folder itself.
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

QList<int> SchoolData::divisionsOf() const
{
    QList<int> divisions;
    for (int d = 1; d <= m_shape.divisions; ++d)
        divisions << d;
    return divisions;
}

// Each class starts at subject classCode in the pool and wraps: class 7 with 10 subjects of 14
// gives 7 to 14, then 1 and 2.
QList<int> SchoolData::subjectsOf(int classCode) const
{
    QList<int> subjects;
    for (int k = 0; k < m_shape.subjects; ++k)
        subjects << (classCode - 1 + k) % subjectPool(m_shape) + 1;
    return subjects;
}

QList<int> SchoolData::studentsOf(int classCode, int divisionCode) const
{
    QList<int> students;
    // Students are numbered through the school division by division: class 7, division 2 with 10
    // divisions of 38 gives ((6 × 10) + 1) × 38 + 1 = 2319, so codes 2319 to 2356.
    const int first
        = ((classCode - 1) * m_shape.divisions + (divisionCode - 1)) * m_shape.studentsPerDivision
        + 1;
    for (int i = 0; i < m_shape.studentsPerDivision; ++i)
        students << first + i;
    return students;
}

bool SchoolData::populate(QString *error)
{
    QSqlDatabase db = common::gobjConnection();
    common::Transaction transaction(db);
    if (!transaction.isActive()) {
        *error = transaction.beginError();
        return false;
    }
    // A fixed seed makes names, sexes and marks the same on every run of the same shape.
    std::mt19937 random(20250601);
    QString failure;

    Insert year(db, QStringLiteral("INSERT INTO AcademicYearSetup VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        &failure);
    year({ academicYear(), 2025, 2026, QDate(2025, 6, 1), QDate(2026, 5, 31), QStringLiteral("A"),
        QStringLiteral("N"), 0 });

    Insert exam(db, QStringLiteral("INSERT INTO ExamMaster VALUES (?, ?, ?, ?)"), &failure);
    for (int e = 1; e <= m_shape.exams; ++e)
        exam(
            { e, e <= 4 ? QString::fromLatin1(kExamNames[e - 1]) : QStringLiteral("Exam %1").arg(e),
                e, 0 });

    Insert subject(db, QStringLiteral("INSERT INTO SubjectMaster VALUES (?, ?, ?, ?)"), &failure);
    for (int s = 1; s <= subjectPool(m_shape); ++s) {
        const QString name = s <= 12 ? QString::fromLatin1(kSubjectNames[s - 1])
                                     : QStringLiteral("Subject %1").arg(s);
        subject({ s, name, QStringLiteral("SUB%1").arg(s), 0 });
    }

    // Allotments and marks both take teacher (c + d + k) % 30 + 1, so each mark row names the
    // teacher allotted that subject.
    const int teachers = 30;
    Insert teacher(db,
        QStringLiteral("INSERT INTO TeacherMaster (TeacherCode, TeacherName, "
                       "TeacherShortName, MaritalStatus, CityCode, BloodGroupCode, "
                       "UserCode) VALUES (?, ?, ?, 'S', 0, 0, 0)"),
        &failure);
    for (int t = 1; t <= teachers; ++t)
        teacher({ t, QStringLiteral("Teacher %1").arg(t),
            QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0')) });

    Insert classRow(
        db, QStringLiteral("INSERT INTO ClassDivisionMaster VALUES (?, ?, ?, ?, 0)"), &failure);
    Insert division(
        db, QStringLiteral("INSERT INTO ClassDivisionDetails VALUES (?, ?, ?)"), &failure);
    Insert allotment(db,
        QStringLiteral("INSERT INTO ClassSubjectTeacher VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        &failure);
    Insert student(db,
        QStringLiteral("INSERT INTO StudentMaster (StudentCode, AdmissionNo, "
                       "OptionalAdmissionNo, AdmissionDate, AcademicYearCode, "
                       "StudentName, FgName, Sex, Address1, CityCode, DOB, "
                       "BloodGroupCode, ManGenAutoGen, TCNo, UserCode) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 'A', '', 0)"),
        &failure);
    Insert placement(db,
        QStringLiteral("INSERT INTO StudentClassDivision VALUES (?, ?, ?, ?, 'A', 0)"), &failure);
    Insert mark(db, QStringLiteral("INSERT INTO MarkMaster VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        &failure);
    Insert band(db, QStringLiteral("INSERT INTO RankMaster VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
        &failure);

    std::uniform_int_distribution<int> firstName(0, int(std::size(kFirstNames)) - 1);
    std::uniform_int_distribution<int> surname(0, int(std::size(kSurnames)) - 1);
    std::uniform_int_distribution<int> ability(30, 95);
    std::uniform_int_distribution<int> spread(-18, 18);
    std::uniform_int_distribution<int> percent(0, 999);
    m_markRows = 0;

    // After a failure the class loop stops; the inner loops of the current class still run, but
    // each insert returns false at once.
    for (int c = 1; c <= m_shape.classes && failure.isEmpty(); ++c) {
        classRow(
            { c, c <= 12 ? QString::fromLatin1(kClassNames[c - 1]) : QStringLiteral("C%1").arg(c),
                m_shape.divisions, c });
        const QList<int> subjects = subjectsOf(c);
        for (int d = 1; d <= m_shape.divisions; ++d) {
            // Divisions are lettered A to Z, starting again at A after 26.
            division({ c, QString(QChar(QLatin1Char('A').unicode() + (d - 1) % 26)), d });
            for (int k = 0; k < subjects.size(); ++k) {
                // Only the last subject of each class-division is marked "No" for rank.
                const bool forRank = k + 1 < subjects.size();
                allotment({ academicYear(), c, d, subjects.at(k), (c + d + k) % teachers + 1, 100.0,
                    100.0, forRank ? QStringLiteral("Yes") : QStringLiteral("No"), k + 1 });
            }
            for (int e = 1; e <= m_shape.exams; ++e)
                for (int b = 0; b < int(std::size(kBands)); ++b)
                    band({ academicYear(), e, c, d, kBands[b].totalAverage,
                        kBands[b].subjectAverage, QString::fromLatin1(kBands[b].grade), b + 1 });

            for (int code : studentsOf(c, d)) {
                const QString name = QString::fromLatin1(kFirstNames[firstName(random)])
                    + QLatin1Char(' ') + QString::fromLatin1(kSurnames[surname(random)]);
                student({ code, 1000 + code,
                    QStringLiteral("S%1").arg(code, 5, 10, QLatin1Char('0')), QDate(2025, 6, 1),
                    academicYear(), name, QStringLiteral("Parent of ") + name,
                    percent(random) < 500 ? QStringLiteral("M") : QStringLiteral("F"),
                    QStringLiteral("%1 Main Street").arg(code),
                    QDate(2019 - c, 1 + code % 12, 1 + code % 28) });
                placement({ code, academicYear(), c, d });
                // One ability per student is shared by all the student's marks, each spread by up
                // to 18 and clamped: level 90 with +18 gives 108, stored as 100.
                const int level = ability(random);
                for (int e = 1; e <= m_shape.exams; ++e) {
                    for (int k = 0; k < subjects.size(); ++k) {
                        // About 15 draws in 1000 (1.5%) are absent, stored as mark 0 with "A".
                        const bool absent = percent(random) < 15;
                        const int value = std::clamp(level + spread(random), 0, 100);
                        mark({ academicYear(), code, e, c, d, subjects.at(k),
                            absent ? 0.0 : double(value),
                            absent ? QStringLiteral("A") : QStringLiteral("P"),
                            (c + d + k) % teachers + 1 });
                        // Counts every mark row written: the default shape gives 12 × 10 × 38
                        // students × 4 exams × 10 subjects = 182,400.
                        ++m_markRows;
                    }
                }
            }
        }
    }
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    // No ANALYZE on SQLite: the program never runs one, so the planner sees
    // the file as a school's copy would have it. A server analyses its
    // tables itself (autovacuum) soon after such a load; it is done at once
    // here so every run starts from the same statistics.
    const common::DbResult committed = transaction.commit();
    if (!committed) {
        *error = committed.error();
        return false;
    }
    // ANALYZE runs only on a server, after the commit, so the statistics cover every row just
    // loaded.
    if (onServer() && !common::execStatement(db, QStringLiteral("ANALYZE"), error))
        return false;
    return true;
}
