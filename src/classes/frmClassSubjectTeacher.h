#pragma once

#include "classes/SubjectAllotmentRules.h"
#include "common/DbResult.h"
#include "common/ShownSet.h"
#include "screenkit/GridEntryScreen.h"

#include <QVariantMap>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace classes {

// The subject allotment of one class-division in the current academic year:
// subjects, teachers, maximum and allowed marks, rank flags and order, edited
// in a grid through six floating editors and saved as one set.
class frmClassSubjectTeacher : public screenkit::GridEntryScreen
{
    Q_OBJECT

public:
    // The entry modes, in their order: Selected is a stored set shown.
    enum class State { Idle, Adding, Selected, Editing };

    explicit frmClassSubjectTeacher(QWidget *parent = nullptr);

    State state() const { return m_state; }
    bool isEditMode() const { return mblnEditMode; }

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdDeleteRow_Click();
    void cmdAddClass_Click();
    void cmdAddSubject_Click();
    void cmdAddTeacher_Click();
    void msgDetails_Click(int row, int column);

    void LoadClasses();
    void LoadSubjects();
    void LoadTeachers();
    void PlaceEditor(QWidget *editor, int row, int column);
    void ComputeRankTotal();
    bool MarksExist(int subjectCode);
    bool MaxMarkEntered(int subjectCode);

    void Form_Activate() override;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSelectionFrame(QVBoxLayout *mainLayout);
    void buildGrid(QVBoxLayout *mainLayout);
    void buildGridFooter(QVBoxLayout *mainLayout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    void setState(State state);
    int currentRow() const;
    int codeOfRow(int row) const;
    QList<classes::AllotmentRow> gridRows() const;
    bool subjectTakenElsewhere() const;
    void resetDetails();

    void cboClass_Click();
    void cboDivision_Click();
    void cboDivision_KeyPress();
    void cboDivision_LostFocus();
    // Writes the list's subject into the row, refusing one another row has.
    void dbcSubject_Change();
    // Picks the subject whose name is typed in the box (an empty box picks
    // no subject); refuses a name of no subject, and puts the row's subject
    // back in the box. False when refused.
    bool dbcSubject_Typed();
    // dbcSubject_Change when the typed subject is not the row's yet.
    void dbcSubject_Commit();
    void dbcSubject_Enter();
    void dbcTeacher_Change();
    void txtmaximummark_Change(const QString &text);
    void txtmaximumallowed_Change(const QString &text);
    void txtmaximumallowed_Enter();
    bool txtmaximumallowed_Validate();
    void cboRankYesNo_Click();
    void cboRankYesNo_Enter();
    void txtOrder_Change(const QString &text);
    void txtOrder_Enter();
    bool txtOrder_Validate();
    void showHighestMarkRefusal();
    QString highestMarkRefusal() const;

    QGroupBox *fraMain = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QComboBox *cboClass = nullptr;
    QComboBox *cboDivision = nullptr;
    QPushButton *cmdAddClass = nullptr;
    QTableWidget *msgDetails = nullptr;
    QPushButton *cmdAddSubject = nullptr;
    QPushButton *cmdAddTeacher = nullptr;
    QComboBox *dbcSubject = nullptr;
    QComboBox *dbcTeacher = nullptr;
    QLineEdit *txtmaximummark = nullptr;
    QLineEdit *txtmaximumallowed = nullptr;
    QComboBox *cboRankYesNo = nullptr;
    QLineEdit *txtOrder = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblMaximumMark = nullptr;
    QLabel *Label3 = nullptr;

    State m_state = State::Idle;
    bool mblnEditMode = false;
    double mdblHighestMark = 0;
    // The stored set as shown, read before the grid: a save or delete
    // replaces only this one.
    common::ShownSet m_shown;
};

} // namespace classes
