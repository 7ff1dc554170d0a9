#pragma once

#include "common/ShownSet.h"
#include "screenkit/ChildForms.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace security {

// Gives a user a login (login ID, password, blocked flag, working-day
// allowance) and rights, ticked in the rights tree; and copies all rights
// of one user to another.
class frmUtilUserPrivileges final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    enum class State { Idle, Adding, Viewing, Editing };

    explicit frmUtilUserPrivileges(QWidget *parent = nullptr);

    State state() const { return m_state; }
    int userCode() const { return mlngUserCode; }
    bool isEditing() const { return mblnEdit; }

    void DisplayTreeView();
    void LoadUserName();
    void LoadFromUSerName();
    void LoadToUserName();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdTransfer_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLoginFrame();
    void buildCopyFrame();
    void buildRightsTree();
    void buildButtons();
    // The screen's layout, once every area is built.
    void layOut();
    void setTabOrders();
    void connectHandlers();

    void setState(State state);
    void fitTreeToCaptions();
    void cmdAddUserName_Click();
    void cmdAddUserName_LostFocus();
    void dbcUserName_LostFocus();
    void txtLoginID_LostFocus();
    void txtRePassword_LostFocus();
    void txtDays_Change();
    void tvwDisplay_NodeCheck(QTreeWidgetItem *node);
    void dbcFromUser_Validate();
    void dbcToUser_Validate();

    bool CheckUserName() const;
    bool loginIdTaken(const QString &loginId, int userCode, bool *failed);
    void loadUserList(QComboBox *box, int excludedCode, bool withLoginOnly);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QComboBox *dbcUserName = nullptr;
    QPushButton *cmdAddUserName = nullptr;
    QLineEdit *txtLoginID = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtRePassword = nullptr;
    QComboBox *cboBlocked = nullptr;
    QLineEdit *txtDays = nullptr;
    QTreeWidget *tvwDisplay = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QComboBox *dbcFromUser = nullptr;
    QComboBox *dbcToUser = nullptr;
    QPushButton *cmdTransfer = nullptr;

    State m_state = State::Idle;
    bool mblnEdit = false;
    int mlngUserCode = 0;
    // The login and rights as shown, read before the screen's own read: an
    // edit replaces only these.
    common::ShownSet m_shown;
    // Set while a handler runs, so the focus moves it causes (a message box,
    // a cleared frame) do not start another one.
    bool m_handling = false;
    bool m_settingChecks = false;
};

} // namespace security
