#pragma once

#include "common/Sql.h"
#include "screenkit/Lists.h"
#include "screenkit/MasterScreen.h"
#include "screenkit/Widgets.h"
#include "students/StudentStore.h"

#include <QComboBox>
#include <QDate>
#include <QSet>
#include <QSqlQueryModel>
#include <QTableView>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace students {

// A drop-down list that can be locked: it keeps its focus and passes Tab,
// Enter, Esc and F1 on, but the user cannot change its choice. Code can.
class LockableComboBox final : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showPopup() override;

private:
    bool m_locked = false;
};

// A read-only value label: white, with a single border.
QLabel *makeValueLabel(const QString &name, QWidget *parent);
// A list whose first entry is the blank " " of code 0.
LockableComboBox *makeList(const QString &name, QWidget *parent);

// A search's date filter is a label that shows the bound and, beside it, a
// picker that shows only its calendar's drop-down button. The picker takes
// a date typed into it as well (Tab or a click brings the keys there): the
// label shows what the clerk types; once the picker has read the date typed
// (Tab, Enter, a click elsewhere, an access key), `taken` runs, as the
// calendar's closing does. A text the picker refused leaves the label as it
// was.
void TakeTypedDates(QDateEdit *picker, QLabel *label, std::function<void()> taken);
// The labels of a screen's date filters follow a date their picker has read
// while the focus stayed in it (an access key such as Alt+R acts so).
void SettleTypedDates(QWidget *screen);

// Whether `lock` holds on the student's placement of the current year;
// nothing after a count that could not be read, which has been told.
std::optional<bool> PlacementLockHolds(PlacementLock lock, long studentCode);

// "Male" for 'M', "Female" otherwise.
QString GenderText(const QVariant &sex);

// Runs a search into a result grid's model, with the hourglass up. An engine
// error (shown) or no row at all ("No Record Exists") empties the model and
// answers false.
bool runSearch(QSqlQueryModel *model, const QString &sql, const QVariantMap &values);

// The condition of a search by name: `column` holds the text bound as :name
// (a containsPattern), whatever the letter case of either, in every
// alphabet.
QString nameFilter(const QString &column);

// The result grid of a search: read-only rows, some columns shown as dates.
class SearchModel final : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    QSet<int> dateColumns;
    QVariant data(const QModelIndex &index, int role) const override;
};

// A search screen's grid: fixed columns and rows, whole-row selection, and
// `userMovedRow` raised only when the user moves the current row (a click
// or a key), never when a search fills it.
class SearchGrid final : public QTableView
{
    Q_OBJECT

public:
    explicit SearchGrid(const QString &name, int rowTwips, QWidget *parent);
    SearchModel *results() const { return m_results; }
    // Column widths in twips, in the order of the query; 0 hides a column.
    void setColumnTwips(const QList<int> &twips);
    QVariant value(const QString &column) const;

signals:
    void userMovedRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SearchModel *m_results = nullptr;
    bool m_userMove = false;
};

} // namespace students
