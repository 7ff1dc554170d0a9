#pragma once

#include "platform/WorkbookWriter.h"
#include "screenkit/ChildForms.h"

#include <QDateTime>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace reports {

// The classwise sheet: the common report header, then the grid with a
// bold heading line before each class-division and a line with the total
// maximum mark of its subjects taken for rank after it; the grid's class
// and division columns are hidden. `lastLine` counts the sheet lines from
// the caption line (0).
platform::SheetModel ClasswiseSheet(const QTableWidget *grid, int lastLine, int lastCol,
    const QString &heading, const QString &subHeading, const QDateTime &now);

// The subjects, teachers, maximum marks, rank flags and display order of
// every class-division, one class or one class-division in the current
// academic year, with an export grouped by class-division.
class frmrptClasssubjectteacher : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmrptClasssubjectteacher(QWidget *parent = nullptr);

    void LoadDivision();
    bool ExportFlexGridToExcel1(QTableWidget *objGrid, int lngRows, int lngcols,
        const QString &strReportHeading, const QString &strSubHeading1, QString *error = nullptr);

    int groupCount() const { return mintGroupCount; }

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void buildSelectionFrames(QVBoxLayout *layout);
    void buildGrid(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    void LoadClasses();
    void ClearDetails();
    void mergeEqualNeighbours();

    void optAllClass_Click();
    void optSpecificClass_Click();
    void optAllDivision_Click();
    void optSpecificDivision_Click();
    void dbcClass_Change();
    void dbcDivision_Change();
    void cmdView_Click();
    void cmdExport_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    QGroupBox *Frame2 = nullptr;
    QRadioButton *optAllClass = nullptr;
    QRadioButton *optSpecificClass = nullptr;
    QComboBox *dbcClass = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *optAllDivision = nullptr;
    QRadioButton *optSpecificDivision = nullptr;
    QComboBox *dbcDivision = nullptr;
    QTableWidget *msgDetails = nullptr;
    QPushButton *cmdView = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    int mintGroupCount = 0;
    bool m_quiet = false; // the screen, not the user, is changing the lists
};

} // namespace reports
