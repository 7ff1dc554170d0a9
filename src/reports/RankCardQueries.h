#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports {

// What the rank cards are built for: one class-division of one academic
// year, the exams in the order the user's list shows them, the students in
// the order of theirs.
struct RankCardRequest
{
    int academicYear = 0;
    int classCode = 0;
    int divisionCode = 0;
    bool allSubjects = false; // false: only the subjects taken for rank
    QList<int> examCodes;
    QList<int> studentCodes;
    bool fractionMarks = false;
    bool roundedMarks = false;
};

// One row of a card: one student in one exam, with the marks as shown and
// the result that the rank list stored for that exam.
struct RankCardRow
{
    int studentCode = 0;
    int examCode = 0;
    QString examName;
    QString studentName;
    QString admissionNo;
    QString className;
    QString divisionName;
    QMap<int, QString> marks; // by subject code, formatted; "A" for an absence
    QString total;
    QString average;
    QString rank; // empty for an unranked student
    QString grade;
};

struct RankCards
{
    QStringList subjectNames; // short names, in display order
    QList<int> subjectCodes;
    QList<RankCardRow> rows; // card after card, each in exam order
};

// Reads the marks and the stored rank-list results into rank card rows.
// A student gets one row per requested exam in which he has marks; a
// student without any gets none.
class RankCardBuilder
{
public:
    explicit RankCardBuilder(RankCardRequest request);

    // False with the engine's message when a read failed.
    bool build(RankCards *cards, QString *error) const;

    // How a stored rank shows: nothing for none or for the unranked value.
    static QString rankText(const QVariant &stored);

    static constexpr qint64 kUnranked = 999999999;

private:
    // One mark of a student as the card shows it, with what its row repeats.
    struct MarkRow
    {
        int examCode = 0;
        QString examName;
        int subjectCode = 0;
        QString text;
        QString studentName;
        QString admissionNo;
        QString className;
        QString divisionName;
    };
    // What the rank list stored for a student in an exam, as the card shows it.
    struct StoredResult
    {
        QString total;
        QString average;
        QString rank;
        QString grade;
    };

    static QString inList(const QString &prefix, const QList<int> &codes, QVariantMap *values);
    bool readSubjects(RankCards *cards, QString *error) const;
    // Each requested student's marks in the requested exams, in exam order.
    bool readMarks(QHash<int, QList<MarkRow>> *marks, QString *error) const;
    // The stored results by (student, exam).
    bool readResults(QHash<QPair<int, int>, StoredResult> *results, QString *error) const;

    RankCardRequest m_request;
};

} // namespace reports
