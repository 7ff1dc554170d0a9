#pragma once

#include "classes/ClassDivisionRules.h"
#include "common/DbResult.h"
#include "common/ShownSet.h"
#include "screenkit/GridEntryScreen.h"

#include <QSet>

#include <optional>

class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace classes {

// Class and division entry: every class in one grid, the divisions of the
// current class in a second one, edited through floating editors laid over
// the cells. Nothing reaches the database before Save, which writes the grid
// and the divisions of every class as a whole.
class frmMasClassSectionEntry : public screenkit::GridEntryScreen
{
    Q_OBJECT

public:
    explicit frmMasClassSectionEntry(QWidget *parent = nullptr);

    // Class grid columns.
    enum {
        colSNo = 0,
        colName,
        colDivisions,
        colOrder,
        colOldNoOfDivisions,
        colOldDivision,
        colClassCode
    };

    void cmdClose_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdDeleteRow_Click();
    void msgClassDetails_Click(int row, int column);
    void msgDivisionDetails_Click(int row, int column);

    void MoveControls(QTableWidget *gridname, QLineEdit *ctrl, int lngRowno, int lngColno);
    void HideControls();
    void LoadData();

    bool isEditMode() const { return mblnEditMode; }
    const classes::DivisionStore &divisionStore() const { return m_store; }

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildClassGrid(QHBoxLayout *grids);
    void buildDivisionGrid(QHBoxLayout *grids);
    void buildButtons(QVBoxLayout *layout);
    void buildGuidance();
    void connectHandlers();
    int currentClassRow() const;
    int classCodeOf(int row) const;
    QString className(int row) const;
    std::optional<int> NewClassCode() const;
    QList<classes::ClassRow> classRows() const;
    QStringList classOrders() const;

    void LoadDivisions();
    void LoadOldDetails();
    void ShiftClassOrders();

    void txtClassName_Change(const QString &text);
    bool txtClassName_Validate();
    void txtNoOfDivisions_Change(const QString &text);
    void txtClassOrder_Change(const QString &text);
    bool divisionNameTaken(const QString &text) const;
    void txtDivisionName_Change(const QString &text);
    // Only the last row can be taken out, and only while entering.
    void txtDeleteSlNo_Change() override;
    bool refuseKeyForNamelessRow(QKeyEvent *event);

    void ReArrangeClassOrder();

    QFrame *fraAboutEntry = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *fraButtons = nullptr;
    QGroupBox *fraClassDetails = nullptr;
    QTableWidget *msgClassDetails = nullptr;
    QLineEdit *txtClassName = nullptr;
    QLineEdit *txtNoOfDivisions = nullptr;
    QLineEdit *txtClassOrder = nullptr;
    QGroupBox *fraDivisionDetails = nullptr;
    QTableWidget *msgDivisionDetails = nullptr;
    QLineEdit *txtDivisionName = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label2 = nullptr;

    classes::DivisionStore m_store; // the divisions of every class while editing
    // The classes the screen was filled with: a save deletes only those of
    // them the user removed, never a class stored meanwhile elsewhere.
    QSet<int> m_loadedCodes;
    // The stored classes and divisions as shown, read before the grid.
    common::ShownSet m_shown;
    bool mblnEditMode = false;
    bool mblnNameRefused = false;
};

} // namespace classes
