#pragma once

#include "common/DbResult.h"
#include "marks/MarkRules.h"
#include "marks/MarkStore.h"
#include "screenkit/GridEntryScreen.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace marks {

// Marks of one exam for one class-division of the current academic year,
// entered by subject (every student) or by student (every subject) with
// present or absent, and saved or deleted as one whole mark set.
class frmexammarkentry : public screenkit::GridEntryScreen
{
    Q_OBJECT

public:
    // The entry modes, in their order: Viewing is a stored set shown.
    enum class State { Idle, Adding, Viewing, Editing };

    explicit frmexammarkentry(QWidget *parent = nullptr);

    State state() const { return m_state; }
    bool isEditMode() const { return mblnEditMode; }

    void Form_Activate() override;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Column {
        colSlNo,
        colName,
        colMark,
        colPresence,
        colCode,
        colMaximumAllowed,
        colTeacherCode,
        colMaximumMark,
        colCount
    };

    void buildSelectionFrame(QVBoxLayout *layout);
    void buildGrid(QVBoxLayout *layout);
    void buildAverage(QVBoxLayout *mainLayout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    void setState(State state);
    bool bySubject() const;
    bool selectionChosen() const; // exam, class and division
    int dataRows() const; // rows before the trailing empty one
    QList<marks::MarkRow> gridRows() const;
    void resetDetails();
    QComboBox *chosenList() const; // the student or subject list of the mode
    QVariantMap setKeys() const;

    marks::MarkSetKey chosenSet() const; // the set the screen shows
    QList<int> shownCodes() const; // the students or subjects of the rows
    bool selectionRefused();
    std::optional<marks::ShownMarkSet> showMarkSet();

    void LoadExams();
    void LoadClasses();
    void LoadStudents(int classCode, int divisionCode);
    void LoadSubjectsCombo(int classCode, int divisionCode);
    void clearEditors();
    void PlaceEditor(QWidget *editor, int row, int column);
    void ComputeAverage();

    void Optstudent_Click();
    void Optsubject_Click();
    void selectSubjectMode();
    void setStudentLayout();
    void setSubjectLayout();

    void dbcExam_Change();
    void cboClass_Click();
    void cboDivision_Click();
    void dbcStudent_Change();
    void dbcSubject_Change();
    bool chosenList_Validate(); // true: the move out of the list is cancelled
    void chosenList_Activated();
    QVariantMap builtKey() const; // what a mode build reads the grid's rows for
    void msgDetails_Click(int row, int column);
    void txtmarkobtained_Change();
    void txtmarkobtained_Enter();
    void cboPresentAbsent_Click();
    void cboPresentAbsent_Enter();
    void moveOnFrom(int row);

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void takeOutStudentsGone(const QList<int> &codes);
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdAddExam_Click();

    QGroupBox *Frame1 = nullptr;
    QComboBox *dbcExam = nullptr;
    QPushButton *cmdAddExam = nullptr;
    QComboBox *cboClass = nullptr;
    QComboBox *cboDivision = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *Optsubject = nullptr;
    QRadioButton *Optstudent = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *dbcSubject = nullptr;
    QComboBox *dbcStudent = nullptr;
    QGroupBox *fraMain = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTableWidget *msgDetails = nullptr;
    QLineEdit *txtmarkobtained = nullptr;
    QComboBox *cboPresentAbsent = nullptr;
    QLineEdit *txtpresentorabsent = nullptr;
    QLineEdit *txtmaximumallowed = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *txtaverageMark = nullptr;
    QGroupBox *Frame4 = nullptr;

    State m_state = State::Idle;
    bool mblnEditMode = false;
    bool mblnMarksExist = false;
    double mdblMaximumMark = 0;
    // The stored set as it was shown, kept until the next one is shown:
    // Edit's Save and Delete write only while it is still so.
    common::ShownSet m_shown;
    // The exam, class, division and mode the lists and the grid's rows were
    // last built for; empty after a reset.
    QVariantMap m_builtFor;
    // The subject or student list was opened since the last key typed into
    // it: its next choice was made in the open list.
    bool m_listOpened = false;
};

} // namespace marks
