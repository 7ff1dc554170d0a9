/*
 * Runs the city master on MasterScreen, where each city belongs to one state. The constructor
 * builds a state list with a "+" button that opens the State Master, the city name field, and the
 * search field over the grid. It then overrides the base's list, pick, check, write, delete and
 * cancel hooks. The chosen state drives two things: the grid is narrowed to that state, and the
 * duplicate test only looks within it. Leaving the "+" button reloads the state list, so a state
 * just added can be chosen.
 */
#include "masters/frmMasCityMaster.h"

#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "masters/MasterRules.h"
#include "platform/MessageService.h"
#include "screenkit/Lists.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace masters {

namespace {

// A city whose state row is missing is left out by the join.
const char kList[] = "SELECT B.StateName AS \"State Name\", A.CityName AS \"City Name\", "
                     "A.CityCode, A.StateCode FROM StateMaster B, CityMaster A "
                     "WHERE %1 "
                     "AND A.StateCode = B.StateCode AND A.CityCode > 0 ";
// Appended only when a state is chosen, together with a bound :state value.
const char kListState[] = "AND A.StateCode = :state ";
// The name's condition is the masters' rule (kCityNamesApart).
const char kDuplicate[] = "SELECT count(*) FROM CityMaster WHERE %1 "
                          "AND StateCode = :state AND CityCode <> :code";
// The insert values carry no :code; insertWithNewCode is given the table and code column to supply
// it.
const char kInsert[] = "INSERT INTO CityMaster (CityCode, StateCode, CityName, UserCode) "
                       "VALUES (:code, :state, :name, :user)";
// An edit may move a city to another state, as well as rename it.
const char kUpdate[] = "UPDATE CityMaster SET CityName = :name, StateCode = :state, "
                       "UserCode = :user WHERE CityCode = :code";
const char kDelete[] = "DELETE FROM CityMaster WHERE CityCode = :code";

} // namespace

frmMasCityMaster::frmMasCityMaster(QWidget *parent)
    : MasterScreen(QStringLiteral("frmMasCityMaster"), QStringLiteral("City Master"), 2, parent)
{
    dbcStateName = new QComboBox;
    dbcStateName->setObjectName(QStringLiteral("dbcStateName"));
    // The "+" beside the state list opens the State Master; leaving it refreshes the list.
    cmdAddStateName = new QPushButton(QStringLiteral("+"));
    cmdAddStateName->setObjectName(QStringLiteral("cmdAddStateName"));
    cmdAddStateName->setFixedWidth(28);
    cmdAddStateName->setToolTip(QStringLiteral("State Master"));
    addEntryRow(
        QStringLiteral("Label2"), QStringLiteral("State Name :"), dbcStateName, cmdAddStateName);
    // The city name allows letters only, up to 30 characters.
    txtCityName = makeTextEdit(QStringLiteral("txtCityName"), 30, common::KeyFilter::Alpha);
    addEntryRow(QStringLiteral("Label2"), QStringLiteral("City Name :"), txtCityName);
    addButtons();

    txtSearchCityName
        = makeTextEdit(QStringLiteral("txtSearchCityName"), 30, common::KeyFilter::Alpha);
    // There is one width for each column of kList, in its order: state name, city name and the two
    // codes.
    addSearchAndGrid(txtSearchCityName, QStringLiteral("Label1"), QStringLiteral("C&ity Name :"),
        QStringLiteral("Search"), { { 2400 }, { 2400 }, { 0 }, { 0 } });

    m_deleteQuestion = QStringLiteral("Do You Want To Delete This City Name ?");
    m_saveRefusal = screenkit::SaveRefusal::FixedText;

    // The "+" button comes last in the chain, after the grid.
    chainTabOrder({ cmdNew, dbcStateName, txtCityName, cmdSave, cmdEdit, cmdDelete, cmdCancel,
        cmdExit, txtSearchCityName, dgdDetails, cmdAddStateName });

    // Any change of state, including the blank entry, reloads the grid through listQuery.
    connect(dbcStateName, &QComboBox::currentIndexChanged, this, [this] { LoadGrid(); });
    connect(cmdAddStateName, &QPushButton::clicked, this, &frmMasCityMaster::cmdAddStateName_Click);
    // A push button has no lost-focus signal, so focus leaving it is caught in eventFilter.
    cmdAddStateName->installEventFilter(this);

    // The state list is filled before Form_Load, so the first grid load and state choice have a
    // list to work with.
    LoadState();
    Form_Load();
}

void frmMasCityMaster::LoadState()
{
    screenkit::fillList(dbcStateName, masters::StateList(), true);
}

QSqlQuery frmMasCityMaster::listQuery(const QString &searchText)
{
    // kList has no ORDER BY, so the state filter can be appended before the ordering. The search
    // text goes in as the :search pattern.
    QString sql
        = QString::fromLatin1(kList).arg(common::nameContains(QStringLiteral("A.CityName")));
    QVariantMap values { { "search", common::containsPattern(searchText) } };
    // The chosen state narrows the list; the blank entry lists every state.
    if (!screenkit::listText(dbcStateName).trimmed().isEmpty()) {
        sql += QString::fromLatin1(kListState);
        values.insert(QStringLiteral("state"), screenkit::boundCode(dbcStateName));
    }
    // The list is ordered by state name, then city name, each through the dialect's name ordering.
    return common::prepared(sql + QStringLiteral("ORDER BY ")
            + common::dialect::nameOrder(QStringLiteral("B.StateName")) + QStringLiteral(", ")
            + common::dialect::nameOrder(QStringLiteral("A.CityName")),
        values);
}

void frmMasCityMaster::showPicked(int row)
{
    txtCityName->setText(gridValue(row, QStringLiteral("City Name")).toString());
    screenkit::setListText(dbcStateName, gridValue(row, QStringLiteral("State Name")).toString());
}

bool frmMasCityMaster::checkEntry()
{
    // The checks stop at the first failure: state first, then a non-empty city name.
    if (!requireChoice(dbcStateName, QStringLiteral("Select State"))
        || !requireText(txtCityName, QString::fromLatin1(masters::kCityNameRequired.refusal)))
        return false;
    // The duplicate test is per state. For example, a city name already used in another state is
    // accepted, while the same name in the chosen state is refused. The picked city's own row is
    // left out by :code.
    const common::KeptApartNames &apart = masters::kCityNamesApart;
    return isUnique(
        QString::fromLatin1(kDuplicate).arg(apart.sameInStatement(QStringLiteral("name"))),
        { { "name", common::ComparedName(txtCityName->text()) },
            { "state", screenkit::boundCode(dbcStateName) }, { "code", pickedCode() } },
        QString::fromLatin1(apart.refusal), txtCityName);
}

common::DbResult frmMasCityMaster::writeEntry(bool editing)
{
    // The name is saved trimmed, with the state taken from the list's bound code.
    const QString name = txtCityName->text().trimmed();
    const int state = screenkit::boundCode(dbcStateName);
    if (editing)
        return common::execute(QString::fromLatin1(kUpdate),
            { { "name", name }, { "state", state }, { "user", common::gintUserCode },
                { "code", pickedCode() } },
            true);
    return insertWithNewCode(QStringLiteral("CityMaster"), QStringLiteral("CityCode"),
        QString::fromLatin1(kInsert),
        { { "state", state }, { "name", name }, { "user", common::gintUserCode } });
}

common::DbResult frmMasCityMaster::deleteEntry()
{
    return common::execute(QString::fromLatin1(kDelete), { { "code", pickedCode() } });
}

void frmMasCityMaster::afterCancel()
{
    // Cancel reloads the state list, so states added since the screen opened appear.
    LoadState();
}

void frmMasCityMaster::cmdAddStateName_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster"));
}

void frmMasCityMaster::cmdAddStateName_LostFocus()
{
    // A state added on the State Master is listed; the state chosen before is cleared.
    LoadState();
    // A single space selects the blank entry, so the following LoadGrid lists cities of every
    // state.
    screenkit::setListText(dbcStateName, QStringLiteral(" "));
    LoadGrid();
}

bool frmMasCityMaster::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus leaving the "+" button is acted on; every event still goes on to MasterScreen's
    // filter.
    if (watched == cmdAddStateName && event->type() == QEvent::FocusOut)
        cmdAddStateName_LostFocus();
    return MasterScreen::eventFilter(watched, event);
}

} // namespace masters
