#include "ranklist/RankQueries.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/NativeRows.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>

#include <algorithm>

namespace ranklist {

namespace {

// The placements of the selected divisions with each student's name, in
// the one name order of the program's lists (%2), and whether the student
// is relieved (%3, what the check of complete marks asks of a placement);
// the class and division names come apart, once. The names are looked up
// by the student's key (every placement has its student: a foreign key):
// written as a join, a server's planner reads the whole register for one
// class. The placements with their names are made once, before the
// ordering: SQLite would otherwise put each name's lookup in the place of
// every mention of the name, looking it up three times a student.
const char kStudents[]
    = "WITH s AS MATERIALIZED (SELECT a.StudentCode, "
      "(SELECT b.StudentName FROM StudentMaster b WHERE b.StudentCode = a.StudentCode) "
      "AS StudentName, a.DivisionCode, "
      "(SELECT b.OptionalAdmissionNo FROM StudentMaster b WHERE b.StudentCode = a.StudentCode) "
      "AS OptionalAdmissionNo, %3 AS Relieved FROM StudentClassDivision a "
      "WHERE a.AcademicYearCode = ? AND a.ClassCode = ? AND a.DivisionCode %1) "
      "SELECT s.StudentCode, s.DivisionCode, s.StudentName, s.OptionalAdmissionNo, s.Relieved "
      "FROM s ORDER BY %2, s.StudentCode";
// The placements alone, as the first two columns of kStudents give them:
// what Save compares of the students, without the names that only show.
const char kPlacements[] = "SELECT a.StudentCode, a.DivisionCode FROM StudentClassDivision a "
                           "WHERE a.AcademicYearCode = ? AND a.ClassCode = ? "
                           "AND a.DivisionCode %1";
const char kDivisionNames[]
    = "SELECT d.DivisionCode, c.ClassName, d.DivisionName FROM ClassDivisionMaster c "
      "JOIN ClassDivisionDetails d ON d.ClassCode = c.ClassCode "
      "WHERE c.ClassCode = ? AND d.DivisionCode %1";
// The division and SlNo, read for the comparison at Save alone: the rows
// come in their order, which places the columns. The short name, last, only
// heads a column.
const char kSubjects[] = "SELECT a.SubjectCode, a.TakenForRank, a.MaximumMark, a.DivisionCode, "
                         "a.SlNo, b.SubjectShortName FROM ClassSubjectTeacher a "
                         "JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
                         "WHERE a.AcademicYearCode = ? AND a.ClassCode = ? AND a.DivisionCode %1 "
                         "ORDER BY a.SlNo, a.DivisionCode";
// The allotment rows alone, as the first five columns of kSubjects give
// them: what Save compares of the subjects. A short name corrected meanwhile
// changes nothing the list is computed from or stores.
const char kAllotmentRows[]
    = "SELECT a.SubjectCode, a.TakenForRank, a.MaximumMark, a.DivisionCode, a.SlNo "
      "FROM ClassSubjectTeacher a WHERE a.AcademicYearCode = ? AND a.ClassCode = ? "
      "AND a.DivisionCode %1";
constexpr int kAllotmentColumns = 5;
const char kMarks[] = "SELECT StudentCode, DivisionCode, SubjectCode, Mark, LeaveOrPresent "
                      "FROM MarkMaster WHERE AcademicYearCode = ? AND ExamCode = ? "
                      "AND ClassCode = ? AND DivisionCode %1";
const char kFullMarks[] = "SELECT DivisionCode, sum(MaximumAllowed) FROM ClassSubjectTeacher "
                          "WHERE AcademicYearCode = ? AND ClassCode = ? AND DivisionCode %1 "
                          "AND TakenForRank = 'Yes' GROUP BY DivisionCode";
// Lowest band first: the pass mark, the lowest band's mark and the grade
// (the last band met) are all read by position. Bands of one subject average
// (a school that grades by the total average alone leaves them all at 0) go
// up by their total average, and bands alike in both by Status, which counts
// from the highest band down.
const char kBands[]
    = "SELECT ClassCode, DivisionCode, TotalAverage, SubjectAverage, Grade, Status "
      "FROM RankMaster WHERE AcademicYearCode = ? AND ExamCode = ? AND ClassCode = ? "
      "AND DivisionCode %1 ORDER BY SubjectAverage, TotalAverage, Status DESC";

// The stored list a Save replaces, read at Proceed only to be compared.
const char kStored[] = "SELECT StudentCode, DivisionCode, Total, Average, Rank, Grade "
                       "FROM TempRankTotal WHERE AcademicYearCode = ? AND ExamCode = ? "
                       "AND ClassCode = ? AND DivisionCode %1";

// One of the statements above over the selected divisions, with its values
// by position: `leading` in order, then the divisions.
struct OverDivisions
{
    QString sql;
    QVariantList values;
};

OverDivisions overDivisions(
    const QString &statement, const QVariantList &leading, const QList<int> &divisions)
{
    QString marks;
    for (int i = 0; i < divisions.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    // An empty selection matches nothing rather than breaking the statement.
    const QString in = QStringLiteral("IN (") + (marks.isEmpty() ? QStringLiteral("NULL") : marks)
        + QLatin1Char(')');
    OverDivisions over { statement.arg(in), leading };
    for (int division : divisions)
        over.values << division;
    return over;
}

// Runs a statement over the divisions, kept in `cache` when there is one
// (the screen's, run again at every Proceed), else prepared in `own`.
// Returns the query that ran, or null. With `shown`, the set is begun there,
// for its rows to be added as they are read.
QSqlQuery *runOverDivisions(common::StatementCache *cache, QSqlQuery &own,
    const OverDivisions &over, QString *error, common::ShownSet *shown = nullptr)
{
    const QString &sql = over.sql;
    const QVariantList &values = over.values;
    QSqlQuery *query = &own;
    if (cache) {
        query = &cache->run(sql, values);
    } else {
        common::dialect::readOnce(own);
        if (own.prepare(sql)) {
            for (int place = 0; place < values.size(); ++place)
                own.bindValue(place, values.at(place));
            own.exec();
        }
    }
    if (shown)
        *shown = common::ShownSet::digestOf(sql, values);
    if (query->lastError().isValid()) {
        if (error)
            *error = common::failed(*query).error();
        if (query == &own)
            common::releaseAfterTransaction(std::move(own));
        return nullptr;
    }
    return query;
}

QVariantList yearAndClass(const Selection &s)
{
    return { s.academicYear, s.classCode };
}

QVariantList yearExamAndClass(const Selection &s)
{
    return { s.academicYear, s.examCode, s.classCode };
}

OverDivisions bandsOf(const Selection &s)
{
    return overDivisions(QString::fromLatin1(kBands), yearExamAndClass(s), s.divisions);
}

OverDivisions subjectsOf(const Selection &s)
{
    return overDivisions(QString::fromLatin1(kSubjects), yearAndClass(s), s.divisions);
}

OverDivisions allotmentRowsOf(const Selection &s)
{
    return overDivisions(QString::fromLatin1(kAllotmentRows), yearAndClass(s), s.divisions);
}

OverDivisions marksOf(const Selection &s)
{
    return overDivisions(QString::fromLatin1(kMarks), yearExamAndClass(s), s.divisions);
}

OverDivisions studentsOf(const Selection &s)
{
    // The division list takes %1 in the statement, the name order %2.
    const QString statement = QString::fromLatin1(kStudents).arg(QStringLiteral("%1"),
        common::dialect::nameOrder(QStringLiteral("s.StudentName")),
        classes::RelievedColumnSql(QStringLiteral("a")));
    return overDivisions(statement, yearAndClass(s), s.divisions);
}

OverDivisions placementsOf(const Selection &s)
{
    return overDivisions(QString::fromLatin1(kPlacements), yearAndClass(s), s.divisions);
}

OverDivisions storedOf(const Selection &s)
{
    return overDivisions(QString::fromLatin1(kStored), yearExamAndClass(s), s.divisions);
}

// Each read below hands `states`, when given, the rows the divisions'
// states are made of.
bool readBands(const Selection &selection, QList<GradeBand> *bands, QString *error,
    common::StatementCache *cache, common::ShownSet *shown, classes::DivisionStatesFromRows *states)
{
    QSqlQuery own(common::gobjConnection());
    QSqlQuery *found = runOverDivisions(cache, own, bandsOf(selection), error, shown);
    if (!found)
        return false;
    QSqlQuery &query = *found;
    QList<GradeBand> read;
    // A read that stops early would grade the list on some of its bands.
    const common::DbResult whole = common::readRows(query, [&] {
        shown->addRow(query);
        GradeBand band;
        band.classCode = query.value(0).toInt();
        band.divisionCode = query.value(1).toInt();
        band.totalAverage = query.value(2).toDouble();
        band.subjectAverage = query.value(3).toDouble();
        band.grade = query.value(4).toString();
        band.status = query.value(5).toInt();
        read.append(band);
        if (states)
            states->addGradeBand(band.divisionCode);
    });
    if (!common::succeeded(whole, error))
        return false;
    // Division by division in the order of the list, each still lowest band
    // first.
    bands->clear();
    for (int division : selection.divisions)
        for (const GradeBand &band : read)
            if (band.divisionCode == division)
                bands->append(band);
    return true;
}

bool readSubjects(const Selection &selection, QList<SubjectRow> *rows, QString *error,
    common::StatementCache *cache, common::ShownSet *shown, classes::DivisionStatesFromRows *states)
{
    QSqlQuery own(common::gobjConnection());
    QSqlQuery *found = runOverDivisions(cache, own, subjectsOf(selection), error);
    if (!found)
        return false;
    const OverDivisions allotment = allotmentRowsOf(selection);
    *shown = common::ShownSet::digestOf(allotment.sql, allotment.values, kAllotmentColumns);
    QSqlQuery &query = *found;
    rows->clear();
    const common::DbResult whole = common::readRows(query, [&] {
        shown->addRow(query);
        SubjectRow row;
        row.subjectCode = query.value(0).toInt();
        row.takenForRank = query.value(1).toString();
        row.maximumMark = query.value(2).toDouble();
        row.shortName = query.value(5).toString();
        rows->append(row);
        if (states)
            states->addAllotment(query.value(3).toInt(), row.subjectCode, row.takenForRank);
    });
    return common::succeeded(whole, error);
}

// The placed students of the selection who have a mark row for the exam in
// a selected division: the marks, already read, tell which.
bool readStudents(const Selection &selection, const MarkTable &marks, QList<Student> *students,
    QString *error, common::StatementCache *cache, common::ShownSet *shown,
    classes::DivisionStatesFromRows *states)
{
    struct Names
    {
        QString className;
        QString divisionName;
    };
    QHash<int, Names> names;
    QSqlQuery ownDivisions(common::gobjConnection());
    QSqlQuery *divisions = runOverDivisions(cache, ownDivisions,
        overDivisions(
            QString::fromLatin1(kDivisionNames), { selection.classCode }, selection.divisions),
        error);
    if (!divisions)
        return false;
    // A division whose name was not read would drop its students from the list.
    const common::DbResult whole = common::readRows(*divisions, [&] {
        names.insert(divisions->value(0).toInt(),
            { divisions->value(1).toString(), divisions->value(2).toString() });
    });
    if (!common::succeeded(whole, error))
        return false;
    if (states)
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            states->addDivision(it.key());

    // The placements are compared, from the rows read here; a name
    // corrected meanwhile changes nothing that Save stores.
    const OverDivisions placements = placementsOf(selection);
    *shown = common::ShownSet::digestOf(placements.sql, placements.values, 2);
    students->clear();
    int place = 0;
    const auto add = [&](int code, int division, const auto &name, const auto &admissionNo,
                         bool relieved) {
        if (states)
            states->addPlacements(division, 1,
                classes::CountedPlacement(relieved, marks.hasStudentIn(code, division)) ? 1 : 0);
        const auto named = names.constFind(division);
        if (!marks.hasStudent(code) || named == names.constEnd())
            return;
        Student s;
        s.studentCode = code;
        s.studentName = name();
        s.className = named->className;
        s.divisionName = named->divisionName;
        s.divisionCode = division;
        s.admissionNo = admissionNo();
        s.namePlace = place++;
        students->append(s);
    };
    const OverDivisions placed = studentsOf(selection);
    // On SQLite straight from the engine, as the marks.
    if (common::NativeRows row(common::gobjConnection(), placed.sql, placed.values);
        row.onSqlite()) {
        const common::DbResult whole = common::readRows(row, [&] {
            shown->addRow(row);
            add(
                int(row.integer(0)), int(row.integer(1)), [&] { return row.text(2); },
                [&] { return row.text(3); }, row.integer(4) != 0);
        });
        if (!common::succeeded(whole, error))
            return false;
    } else {
        QSqlQuery own(common::gobjConnection());
        QSqlQuery *found = runOverDivisions(cache, own, placed, error);
        if (!found)
            return false;
        QSqlQuery &query = *found;
        const common::DbResult whole = common::readRows(query, [&] {
            shown->addRow(query);
            add(
                query.value(0).toInt(), query.value(1).toInt(),
                [&] { return query.value(2).toString(); },
                [&] { return query.value(3).toString(); }, query.value(4).toInt() != 0);
        });
        if (!common::succeeded(whole, error))
            return false;
    }
    // The list keeps its order by the student's code (equal ranks, totals
    // and admission numbers stay in it); the name order is the place kept.
    std::stable_sort(students->begin(), students->end(),
        [](const Student &a, const Student &b) { return a.studentCode < b.studentCode; });
    return true;
}

bool entryBefore(
    int student, int division, int subject, int otherStudent, int otherDivision, int otherSubject)
{
    if (student != otherStudent)
        return student < otherStudent;
    if (division != otherDivision)
        return division < otherDivision;
    return subject < otherSubject;
}

} // namespace

bool MarkTable::load(const Selection &selection, QString *error, common::StatementCache *cache,
    common::ShownSet *shown)
{
    m_marks.clear();
    const auto add = [this](int student, int division, int subject, double mark, bool present) {
        Entry entry;
        entry.student = student;
        entry.division = division;
        entry.subject = subject;
        entry.mark.mark = mark;
        entry.mark.present = present;
        m_marks.push_back(entry);
    };
    const OverDivisions marks = marksOf(selection);
    // A class's thousands of marks, read on SQLite straight from the engine;
    // the digest Save compares is made of the same values.
    if (common::NativeRows row(common::gobjConnection(), marks.sql, marks.values); row.onSqlite()) {
        *shown = common::ShownSet::digestOf(marks.sql, marks.values);
        // A read that stops early would rank the class on part of its marks.
        const common::DbResult whole = common::readRows(row, [&] {
            shown->addRow(row);
            add(int(row.integer(0)), int(row.integer(1)), int(row.integer(2)), row.real(3),
                row.utf8(4) == "P");
        });
        if (!common::succeeded(whole, error))
            return false;
    } else {
        QSqlQuery own(common::gobjConnection());
        QSqlQuery *found = runOverDivisions(cache, own, marks, error, shown);
        if (!found)
            return false;
        QSqlQuery &query = *found;
        const common::DbResult whole = common::readRows(query, [&] {
            shown->addRow(query);
            add(query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                query.value(3).toDouble(), query.value(4).toString() == QLatin1String("P"));
        });
        if (!common::succeeded(whole, error))
            return false;
    }
    const auto before = [](const Entry &a, const Entry &b) {
        return entryBefore(a.student, a.division, a.subject, b.student, b.division, b.subject);
    };
    // The key's index gives the rows in nearly this order already.
    if (!std::is_sorted(m_marks.begin(), m_marks.end(), before))
        std::stable_sort(m_marks.begin(), m_marks.end(), before);
    return true;
}

std::optional<Mark> MarkTable::find(int studentCode, int divisionCode, int subjectCode) const
{
    const auto it = std::lower_bound(m_marks.begin(), m_marks.end(), 0, [&](const Entry &e, int) {
        return entryBefore(
            e.student, e.division, e.subject, studentCode, divisionCode, subjectCode);
    });
    if (it == m_marks.end() || it->student != studentCode || it->division != divisionCode
        || it->subject != subjectCode)
        return std::nullopt;
    return it->mark;
}

bool MarkTable::hasStudent(int studentCode) const
{
    const auto it = std::lower_bound(m_marks.begin(), m_marks.end(), studentCode,
        [](const Entry &e, int student) { return e.student < student; });
    return it != m_marks.end() && it->student == studentCode;
}

bool MarkTable::hasStudentIn(int studentCode, int divisionCode) const
{
    const auto it = std::lower_bound(m_marks.begin(), m_marks.end(), 0, [&](const Entry &e, int) {
        return e.student != studentCode ? e.student < studentCode : e.division < divisionCode;
    });
    return it != m_marks.end() && it->student == studentCode && it->division == divisionCode;
}

void MarkTable::addRowsTo(classes::DivisionStatesFromRows *states) const
{
    for (const Entry &entry : m_marks)
        states->addMarkRows(entry.division, entry.subject, 1);
}

namespace {

bool readFullMarks(const Selection &selection, QHash<int, QVariant> *fullMarks, QString *error,
    common::StatementCache *cache)
{
    QSqlQuery own(common::gobjConnection());
    QSqlQuery *found = runOverDivisions(cache, own,
        overDivisions(
            QString::fromLatin1(kFullMarks), yearAndClass(selection), selection.divisions),
        error);
    if (!found)
        return false;
    fullMarks->clear();
    const common::DbResult whole = common::readRows(
        *found, [&] { fullMarks->insert(found->value(0).toInt(), found->value(1)); });
    return common::succeeded(whole, error);
}

// The stored list of the selection, read only to be compared at Save.
bool readStored(const Selection &selection, QString *error, common::StatementCache *cache,
    common::ShownSet *shown)
{
    QSqlQuery own(common::gobjConnection());
    QSqlQuery *found = runOverDivisions(cache, own, storedOf(selection), error, shown);
    if (!found)
        return false;
    QSqlQuery &query = *found;
    const common::DbResult whole = common::readRows(query, [&] { shown->addRow(query); });
    return common::succeeded(whole, error);
}

} // namespace

bool ReadRankInputs(const Selection &selection, RankInputs *inputs, QString *error,
    common::StatementCache *cache, SetupsToCompare *compared)
{
    RankInputs::Read &read = inputs->read;
    // The divisions' states come from the rows the list is made of, read
    // once for both.
    std::optional<classes::DivisionStatesFromRows> rows;
    if (compared)
        rows.emplace(RankNeeds(compared->allSubjects));
    classes::DivisionStatesFromRows *states = rows ? &*rows : nullptr;
    // Every set at one moment: the list shown is made of what one state of
    // the database held, and Save compares each set with that state.
    QString readError;
    const common::DbResult done
        = common::inReadTransaction(common::gobjConnection(), [&]() -> common::DbResult {
              if (compared) {
                  const common::DbResult setups
                      = ReadDivisionSetups(selection, compared->allSubjects, &compared->setups);
                  if (!setups)
                      return setups;
              }
              const bool whole
                  = readBands(selection, &inputs->bands, &readError, cache, &read.bands, states)
                  && readSubjects(
                      selection, &inputs->subjects, &readError, cache, &read.subjects, states)
                  && inputs->marks.load(selection, &readError, cache, &read.marks)
                  && readStudents(selection, inputs->marks, &inputs->students, &readError, cache,
                      &read.students, states)
                  && readStored(selection, &readError, cache, &read.stored)
                  && readFullMarks(selection, &inputs->fullMarks, &readError, cache);
              if (whole && states)
                  inputs->marks.addRowsTo(states);
              return whole ? common::DbResult::ok() : common::DbResult::failure(readError);
          });
    if (done && compared)
        compared->setups.states = rows->states();
    if (!done && error)
        *error = done.error();
    return bool(done);
}

RankList ComputeRankList(const RankInputs &inputs, const RankOptions &options)
{
    const MarkTable &marks = inputs.marks;
    return CalculateRank(
        inputs.students, inputs.subjects,
        [&marks](const Student &student, int subject) {
            return marks.find(student.studentCode, student.divisionCode, subject);
        },
        inputs.bands, options);
}

namespace {

// The bands of the divisions ticked together, each division's together. The
// division list takes %1; the grade's fold %2 and its stored bytes %3.
const char kSetupBands[]
    = "SELECT DivisionCode, TotalAverage, SubjectAverage, %2, %3 FROM RankMaster "
      "WHERE AcademicYearCode = :year AND ExamCode = :exam AND ClassCode = :class "
      "AND DivisionCode IN (%1) ORDER BY DivisionCode, Status";

// The grade as compared: its folded text, or, when what is stored is not
// UTF-8 (which only SQLite keeps), the stored bytes; the two kinds never
// meet.
std::optional<QByteArray> gradeKey(const QVariant &folded, const QVariant &stored)
{
    if (folded.isNull())
        return std::nullopt;
    const QByteArray bytes = stored.toByteArray();
    if (!stored.isNull() && !bytes.isValidUtf8())
        return QByteArray("B") + bytes.toLower();
    return QByteArray("T") + folded.toString().toUtf8();
}

} // namespace

bool SameBand(const BandSetup &a, const BandSetup &b)
{
    return a.totalAverage && a.totalAverage == b.totalAverage && a.subjectAverage
        && a.subjectAverage == b.subjectAverage && a.grade && a.grade == b.grade;
}

classes::ListedSubjects ListedSubjectsOf(bool allSubjects)
{
    return allSubjects ? classes::ListedSubjects::TakenOrNot
                       : classes::ListedSubjects::TakenForRank;
}

QString SubjectFilter(bool allSubjects, const QString &alias)
{
    return classes::ListedSubjectsCondition(ListedSubjectsOf(allSubjects), alias);
}

classes::ListNeeds RankNeeds(bool allSubjects)
{
    return classes::RankListNeeds(ListedSubjectsOf(allSubjects));
}

common::DbResult ReadDivisionSetups(
    const Selection &selection, bool allSubjects, DivisionSetups *setups)
{
    *setups = DivisionSetups();
    if (selection.divisions.isEmpty())
        return common::DbResult::ok();
    const common::Statement subjects = classes::AllotmentsStatement(selection.academicYear,
        selection.classCode, selection.divisions, ListedSubjectsOf(allSubjects));
    QVariantMap bandValues { { QStringLiteral("year"), selection.academicYear },
        { QStringLiteral("exam"), selection.examCode },
        { QStringLiteral("class"), selection.classCode } };
    const QString in = classes::NamedDivisions(selection.divisions, &bandValues);
    // The grade as the name searches fold it; on SQLite its stored bytes as
    // well, which a text read through the driver does not keep when they
    // are not UTF-8. The server keeps no such text.
    const QString grade = QStringLiteral("Grade");
    const QString bands = QString::fromLatin1(kSetupBands)
                              .arg(in, common::dialect::foldedText(grade),
                                  common::onServer() ? QStringLiteral("NULL")
                                                     : QStringLiteral("CAST(Grade AS BLOB)"));
    return common::readEach(common::gobjConnection(), { subjects, { bands, bandValues } },
        [setups](int statement, const common::Rows &row) {
            if (statement == 0)
                classes::AddAllotmentRow(row, &setups->subjects);
            else
                setups->bands[row.value(0).toInt()].append(
                    { classes::ComparedHundredths(row.value(1)),
                        classes::ComparedHundredths(row.value(2)),
                        gradeKey(row.value(3), row.value(4)) });
        });
}

classes::TickCheck CompareBands(
    int reference, const QList<int> &ticked, const DivisionSetups &setups)
{
    return classes::CompareWithReference(reference, ticked, setups.bands, SameBand);
}

QString BandsDifferText()
{
    return QStringLiteral("Selected Division's 'Classwise Rank-Grade Setup' Does Not Match With "
                          "Already Selected Division(s)");
}

QString AllSubjectsDifferText()
{
    return QStringLiteral("Selected Divisions' 'Subject(s) Taken For Rank' Does Not Match With "
                          "The Non Selected Division(s)");
}

QString AllBandsDifferText()
{
    return QStringLiteral("Selected Divisions' 'Classwise Rank-Grade Setup' Does Not Match With "
                          "The Non Selected Division(s)");
}

QList<SetAsRead> SetsAsRead(const Selection &selection, const RankInputs::Read &read)
{
    const std::pair<const common::ShownSet *, OverDivisions> sets[] = {
        { &read.bands, bandsOf(selection) },
        { &read.subjects, allotmentRowsOf(selection) },
        { &read.marks, marksOf(selection) },
        { &read.students, placementsOf(selection) },
        { &read.stored, storedOf(selection) },
    };
    QList<SetAsRead> out;
    for (const auto &set : sets)
        out.append({ set.first, set.second.sql, set.second.values });
    return out;
}

} // namespace ranklist
