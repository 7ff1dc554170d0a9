/*
 * A test fixture for the mark comparison screens. It builds a school database with academic years,
 * three exams and four subjects, and swaps in a workbook writer that keeps exports in memory and a
 * file opener that only reports success. Its helpers insert classes, divisions, allotments,
 * students, placements and marks straight into the tables, then work the open screen through its
 * named widgets: list ticks, combo choices, the result grid and the chart table. startSchool must
 * run before each test and finishSchool after it, since the first installs the writer and opener
 * that the second removes.
 */
#pragma once

#include "analysis/AnalysisForms.h"
#include "analysis/frmStudentExamAvgChart.h"
#include "analysis/frmclassdivisionsubjectavg.h"
#include "classes/ClassTestHelpers.h"
#include "common/Dialect.h"
#include "platform/FileOpener.h"
#include "platform/WorkbookWriter.h"
#include "screenkit/ChildForms.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

#include <functional>

// Keeps the workbooks an export hands over, instead of writing files.
class KeptWorkbooks final : public platform::WorkbookWriter
{
public:
    // Never fails: the path and error out-parameter are ignored, and each workbook handed over is
    // appended so a test can read its sheets afterwards.
    bool write(const platform::Workbook &workbook, const QString &, QString *) override
    {
        workbooks << workbook;
        return true;
    }
    QList<platform::Workbook> workbooks;
};

// A school for the comparison screens: the current year 2024 - 2025 (code
// 1), three exams and four subjects; marks, placements and allotments are
// written straight into the tables, as mark entry and admission would.
class AnalysisFixture : public ClassFixture
{
protected:
    void startSchool()
    {
        startFolder();
        // The analysis forms are registered only once per process; frmstudentexamavg is checked as
        // the sign that the whole set is already there.
        if (!screenkit::IsFormRegistered(QStringLiteral("frmstudentexamavg")))
            analysis::RegisterAnalysisForms();
        platform::setWorkbookWriter(&m_workbooks);
        platform::setFileOpener([](const QString &) { return true; });
        // m_workbooks outlives a single test, so exports from the previous test are dropped here.
        m_workbooks.workbooks.clear();
        // Default mark options for every test; a test that needs whole or rounded marks sets them
        // before building its school.
        common::gblnFractionMarks = true;
        common::gblnRoundedMarks = false;
        // Two earlier years, codes 2 and 3 (2023 - 2024 and 2022 - 2023), give the year comparison
        // something to list besides code 1.
        QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2023, 2024, '2023-06-01', "
                      "'2024-05-31', 'N', 'Y', 1)"),
            QString());
        QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (3, 2022, 2023, '2022-06-01', "
                      "'2023-05-31', 'N', 'Y', 1)"),
            QString());
        // Exam code e gets the name "TERM e" and display order e, so TERM 1 to 3 sort by code.
        for (int e = 1; e <= 3; ++e)
            QCOMPARE(exec("INSERT INTO ExamMaster VALUES (:e, :n, :e, 1)",
                         vals({ { "e", e }, { "n", QString("TERM %1").arg(e) } })),
                QString());
        QCOMPARE(addSubject(1, "English"), QString());
        QCOMPARE(addSubject(2, "Maths"), QString());
        QCOMPARE(addSubject(3, "Science"), QString());
        QCOMPARE(addSubject(4, "Drawing"), QString());
    }

    void finishSchool()
    {
        // Forms are unloaded before the writer and opener are removed, so no open screen outlasts
        // them.
        screenkit::UnloadAllForms();
        platform::setWorkbookWriter(nullptr);
        platform::setFileOpener({});
        finishFolder();
    }

    QString addClassNamed(int code, const QString &name, int order)
    {
        return exec("INSERT INTO ClassDivisionMaster VALUES (:c, :n, 0, :o, 1)",
            vals({ { "c", code }, { "n", name }, { "o", order } }));
    }
    QString addDivision(int classCode, int division, const QString &name)
    {
        return exec("INSERT INTO ClassDivisionDetails VALUES (:c, :n, :d)",
            vals({ { "c", classCode }, { "n", name }, { "d", division } }));
    }
    QString allot(int classCode, int division, int subject, double maximum = 100,
        const QString &rank = "Yes", int order = 0, int year = 1, double allowed = -1)
    {
        // A negative allowed means "same as maximum" and order 0 means "use the subject code":
        // allot(5, 3, 1, 100) stores maximum 100, allowed 100, rank "Yes", order 1, year 1.
        return addAllotmentRow(classCode, division, subject, 0, maximum,
            allowed < 0 ? maximum : allowed, rank, order ? order : subject, year);
    }
    QString student(int code, const QString &name, const QString &admission = QString())
    {
        // StudentCode and AdmissionNo both take code; a null admission gives OptionalAdmissionNo
        // "A11" for code 11, while any non-null text, even an empty one, is stored as given.
        return exec("INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                    "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
                    "BloodGroupCode, ManGenAutoGen) VALUES (:s, :s, :o, '2022-06-01', 1, :n, "
                    "'M', 'Street', 0, '2010-01-01', 0, 'A')",
            vals(
                { { "s", code }, { "o", admission.isNull() ? QString("A%1").arg(code) : admission },
                    { "n", name } }));
    }
    QString place(int studentCode, int classCode, int division, int year = 1)
    {
        return exec("INSERT INTO StudentClassDivision VALUES (:s, :y, :c, :d, 'Y', 1)",
            vals({ { "s", studentCode }, { "y", year }, { "c", classCode }, { "d", division } }));
    }
    QString mark(int studentCode, int exam, int subject, double value, int classCode = 1,
        int division = 1, int year = 1, const QString &present = "P")
    {
        // present is "P" or "A"; the mark value is stored either way, so an absent row still
        // carries a number.
        return exec("INSERT INTO MarkMaster VALUES (:y, :s, :e, :c, :d, :sub, :m, :p, 0, 1)",
            vals({ { "y", year }, { "s", studentCode }, { "e", exam }, { "c", classCode },
                { "d", division }, { "sub", subject }, { "m", value }, { "p", present } }));
    }

    // ---- Working the screen
    QListWidgetItem *item(const QString &list, const QString &name) const
    {
        auto *widget = m_ui.child<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i) {
            QListWidgetItem *it = widget->item(i);
            // Matches either the full text or the text after the two-character marker, so
            // "Science" finds ". Science" and "English" finds "  English".
            if (it->text() == name || it->text().mid(2) == name)
                return it;
        }
        // qFatal ends the run, so the return below is never reached.
        qFatal("no item %s in %s", qPrintable(name), qPrintable(list));
        return nullptr;
    }
    void tick(const QString &list, const QString &name, bool ticked = true)
    {
        item(list, name)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        settle();
    }
    bool ticked(const QString &list, const QString &name) const
    {
        return item(list, name)->checkState() == Qt::Checked;
    }
    QStringList items(const QString &list, bool tickedOnly = false) const
    {
        auto *widget = m_ui.child<QListWidget>(list);
        QStringList out;
        for (int i = 0; i < widget->count(); ++i)
            if (!tickedOnly || widget->item(i)->checkState() == Qt::Checked)
                out << widget->item(i)->text();
        return out;
    }
    QStringList tickedItems(const QString &list) const { return items(list, true); }
    // After each step, View refuses with the next message and no result.
    void expectRefusals(const QList<std::function<void()>> &steps, const QStringList &refusals)
    {
        // Steps and refusals pair by index; refusals needs at least as many entries as steps.
        for (int i = 0; i < steps.size(); ++i) {
            steps[i]();
            // Earlier messages are cleared so that only View's refusal is compared, and it must be
            // the only message.
            clearMessages();
            m_ui.click("cmdView");
            QCOMPARE(texts(), QStringList({ refusals[i] }));
            QVERIFY(!m_ui.enabled("cmdExport"));
        }
    }
    QStringList choices(const QString &combo) const
    {
        auto *box = m_ui.child<QComboBox>(combo);
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    void check(const QString &box, bool on)
    {
        m_ui.child<QCheckBox>(box)->setChecked(on);
        settle();
    }
    bool isChecked(const QString &button) const
    {
        return m_ui.child<QAbstractButton>(button)->isChecked();
    }
    // Enabled within its own frame (the frame may be disabled).
    bool usable(const QString &name) const
    {
        QWidget *w = m_ui.child<QWidget>(name);
        // Checks against the parent alone, so a disabled frame further up does not make the widget
        // count as unusable.
        return w->isEnabledTo(w->parentWidget());
    }

    // ---- The result grid, counted as the report grid counts its rows
    QTableWidget *grid() const { return m_ui.child<QTableWidget>("msgDetails"); }
    // The header counts as row 0: gridRows is one more than the table's rows, and gridText(0, c)
    // reads the header while gridText(r, c) reads table row r - 1.
    int gridRows() const { return grid()->rowCount() + 1; }
    QString gridText(int row, int col) const
    {
        if (row == 0)
            return grid()->horizontalHeaderItem(col) ? grid()->horizontalHeaderItem(col)->text()
                                                     : QString();
        return cell("msgDetails", row - 1, col);
    }
    QStringList gridRow(int row) const
    {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c)
            out << gridText(row, c);
        return out;
    }
    QStringList visibleRow(int row) const
    {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c)
            if (!grid()->isColumnHidden(c))
                out << gridText(row, c);
        return out;
    }

    // ---- The chart
    analysis::frmStudentExamAvgChart *chartWindow() const
    {
        return qobject_cast<analysis::frmStudentExamAvgChart *>(
            screenkit::LoadedForm(QStringLiteral("frmStudentExamAvgChart")));
    }
    // The chart table (a temporary table of the main connection) as rows of
    // "label|value|value".
    QStringList chartRows() const
    {
        QSqlQuery query(common::gobjConnection());
        QStringList out;
        // A missing or unreadable table yields the single row "(no table)", so a comparison fails
        // visibly instead of the test aborting.
        if (!query.exec("SELECT * FROM TempChartReport"))
            return { QStringLiteral("(no table)") };
        while (query.next()) {
            QStringList row;
            // A NULL number reads as an empty text on both engines.
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.value(i).isNull() ? QString() : query.value(i).toString());
            out << row.join('|');
        }
        return out;
    }
    QStringList chartColumns() const
    {
        QSqlQuery query(common::gobjConnection());
        QStringList out;
        if (query.exec("SELECT * FROM TempChartReport"))
            for (int i = 0; i < query.record().count(); ++i)
                out << query.record().fieldName(i);
        return out;
    }
    void dropChartTable()
    {
        QSqlQuery query(common::gobjConnection());
        // The chart table lives in the dialect's temporary schema; IF EXISTS keeps a missing table
        // from being an error, and the result is not checked.
        query.exec(QStringLiteral("DROP TABLE IF EXISTS %1.TempChartReport")
                       .arg(common::dialect::temporarySchema()));
    }

    KeptWorkbooks m_workbooks;
};
