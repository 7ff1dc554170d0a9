#pragma once

#include "screenkit/ChildForms.h"
#include "students/PromotionRules.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace students {

class LockableComboBox;

// Moves the students of one class-division of the current academic year into
// a class-division of the next one, promoted to the next class up or retained
// in the same class. One workstation at a time may have it open.
class frmPromotionEntry final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmPromotionEntry(QWidget *parent = nullptr);

    bool mblnNextAcYearNotSet = false;

    void LoadTotalNoOfStudents();
    void EnableButton();
    void PromoteValue();
    void CheckPromotion();
    // Nothing after a count that could not be read, which has been told.
    std::optional<bool> CheckAcademicYearSetUp(int yearFrom, int yearTo);
    void ScreenStatus();

    void Form_Activate() override;

    void cmdNew_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    // Enter in the To class list; true when the class was refused.
    bool cbotoclass_KeyDown();
    void cmdMoveFromToTo_Click();
    void cmdMoveToToFrom_Click();

protected:
    void Form_Unload() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildMainFrame();
    QGridLayout *buildSides();
    QGridLayout *buildLegend();
    QGroupBox *buildButtons();
    void connectHandlers();

    void LoadClasses();
    // False after a read that failed, which has been told.
    bool LoadYearPair();
    void LoadToDivisions();
    void CountTickedFrom();
    void option_Click();
    void cbofromClass_Click();
    void cbofromDivision_Click();
    void Cbotodivision_Click();
    void lstfromlist_ItemCheck(QListWidgetItem *item);
    void lsttolist_ItemCheck(QListWidgetItem *item);
    void chkSelectAllFrom_Click();
    void chkSelectAllTo_Click();
    students::PromotionMode mode() const;
    void fillList(QListWidget *list, const QList<students::PromotionStudent> &students);
    static QList<long> codesOf(const QListWidget *list);
    static bool holds(const QListWidget *list, long studentCode);
    static int tickedCount(const QListWidget *list);
    static void blankList(QComboBox *box);

    int mintFromYearCode = 0;
    int mintToYearCode = 0;
    QString mstrFromDivision;
    QString mstrToDivision;
    QString mstrFromYear;
    QString mstrToYear;
    bool mblnNextYearExists = false;
    int mintNextYearFrom = 0;
    int mintNextYearTo = 0;
    bool mblnFromItemUnchecked = false;
    bool mblnToItemUnchecked = false;
    bool mblnScreenLocked = false;
    bool m_settingTicks = false; // ticks set by the screen, not by the user
    // The next-year roster of the To division as the To list was read: Save
    // changes only what was moved in or taken out since.
    QList<long> m_rosterAsRead;

    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QGroupBox *fraMain = nullptr;
    QRadioButton *optpromote = nullptr;
    QRadioButton *optnotpromote = nullptr;
    QButtonGroup *m_options = nullptr;
    QLabel *lblfromacademicyear = nullptr;
    QLabel *lbltoacademicyear = nullptr;
    students::LockableComboBox *cbofromClass = nullptr;
    students::LockableComboBox *cbofromDivision = nullptr;
    students::LockableComboBox *cbotoclass = nullptr;
    students::LockableComboBox *Cbotodivision = nullptr;
    QListWidget *lstfromlist = nullptr;
    QListWidget *lsttolist = nullptr;
    QListWidget *lstToToFrom = nullptr;
    QCheckBox *chkSelectAllFrom = nullptr;
    QCheckBox *chkSelectAllTo = nullptr;
    QPushButton *cmdMoveFromToTo = nullptr;
    QPushButton *cmdMoveToToFrom = nullptr;
    QLabel *lbltotalselected = nullptr;
    QLabel *lbltotalselectedTo = nullptr;
};

} // namespace students
