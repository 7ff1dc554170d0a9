#pragma once

#include "platform/MessageService.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QTemporaryDir>

// The size of a generated school. The defaults are one whole school: every
// class with its divisions full, every subject of every division marked in
// every exam. A class is as large as a large school's: 10 divisions, 380
// students, 3,800 marks an exam.
struct SchoolShape
{
    int classes = 12;
    int divisions = 10; // per class
    int studentsPerDivision = 38;
    int subjects = 10; // allotted to each class-division
    int exams = 4;
};

// Answers every message box without a window: questions from a queue
// (Yes when the queue is empty), and keeps a count of what was shown so a
// benchmark can tell when a screen refused its work.
class QuietMessages final : public platform::MessageService
{
public:
    platform::MsgAnswer show(const platform::MsgRequest &request) override;
    void answerNext(platform::MsgAnswer answer) { m_script.enqueue(answer); }
    int shown() const { return m_shown; }
    QString lastText() const { return m_lastText; }

private:
    QQueue<platform::MsgAnswer> m_script;
    int m_shown = 0;
    QString m_lastText;
};

// A fresh program folder holding a generated school: the shipped database
// files made from db/*.sql (the way the build and the tests make them), both
// connections open, the run-time state set to its academic year, and every
// row written in one transaction with prepared statements.
//
// Codes: academic year 1; exams 1..exams (exam 1 first in order); classes
// 1..classes, divisions 1..divisions of each; subjects 1..(subjects + 4),
// each class-division taking `subjects` of them from (class - 1) on, the last
// not taken for rank; students numbered through the school class by class.
// Grade bands A to E per exam and class-division.
class SchoolData
{
public:
    explicit SchoolData(const SchoolShape &shape = SchoolShape());
    ~SchoolData();
    SchoolData(const SchoolData &) = delete;
    SchoolData &operator=(const SchoolData &) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path(const QString &name = QString()) const;
    const SchoolShape &shape() const { return m_shape; }

    int academicYear() const { return 1; }
    QList<int> divisionsOf() const; // 1..divisions
    QList<int> subjectsOf(int classCode) const; // in allotment order
    QList<int> studentsOf(int classCode, int divisionCode) const;
    int markRows() const { return m_markRows; }

    // Whether the school is put on a PostgreSQL server instead of the SQLite
    // files (SCORELENS_BENCH_ENGINE=postgres, or the tests' own
    // SCORELENS_TEST_ENGINE=postgres, with libpq's PG* variables
    // naming the server); the school then gets a database of its own there,
    // dropped at the end.
    static bool onServer();
    static QString engineName();

    QuietMessages messages;

private:
    static constexpr const char kAdminConnection[] = "bench-server-admin";
    static QString serverAdmin(const QString &sql);
    bool makeServerDatabase(QString *error);
    bool populate(QString *error);

    SchoolShape m_shape;
    QTemporaryDir m_dir;
    QString m_error;
    int m_markRows = 0;
    QString m_serverDatabase;
};
