#pragma once

#include "screenkit/ChildForms.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace students {

// The boxed text table of the student name list: the headings and the
// student rows as shown in the grid (admission number, name, then the
// additional columns), with the header lines above it. Each line of the
// table is 40 characters wide plus 6 for every additional column.
struct NameListTable
{
    QStringList headerLines; // school, address, city line and the title, centred
    QStringList headings; // one per grid column
    QList<QStringList> rows; // the students, one cell per grid column
};
QStringList NameListLines(const NameListTable &table);

// Lists the students of one class and some of its divisions in the current
// academic year, by name or by admission number, with extra empty columns
// whose headings the user gives, and prints the list as a text table.
class frmStudentList final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmStudentList(QWidget *parent = nullptr);

    // Writes Studentlist.txt into the program folder and opens it.
    void LoadPrint();

    void Form_Activate() override;

    void cmdView_Click();
    void cmdAddColumnName_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    QGroupBox *buildChoiceFrame();
    QGroupBox *buildGrid();
    QGroupBox *buildButtons();
    void connectHandlers();

    void LoadClasses();
    void LoadDivisionList();
    void LoadGrid(const QString &order);
    void cboClass_Click();
    void chkSelectAll_Click();
    // Ticking divisions, changing the order or the number of additional
    // columns asks for a new View.
    void emptyGrid();
    QList<int> tickedDivisions() const;
    QStringList tickedDivisionNames() const;
    void setHeading(int column, const QString &text);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QComboBox *cboClass = nullptr;
    QListWidget *Lstdivision = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QRadioButton *optAlphabeticalOrder = nullptr;
    QRadioButton *optAdmissionOrder = nullptr;
    QLineEdit *txtNoOfColumn = nullptr;
    QPushButton *cmdView = nullptr;
    QLineEdit *txtColumnNumber = nullptr;
    QLineEdit *txtColumnName = nullptr;
    QPushButton *cmdAddColumnName = nullptr;
    QTableWidget *msgDetails = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
};

} // namespace students
