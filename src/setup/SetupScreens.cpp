#include "setup/SetupScreens.h"

#include "common/Database.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QValidator>

namespace setup {

namespace {

// The box's own length limit would cut a long paste and store a text the
// user never chose: a text that is too long is refused whole instead.
class TextFieldValidator final : public QValidator
{
public:
    TextFieldValidator(int maxLength, QObject *parent)
        : QValidator(parent)
        , m_maxLength(maxLength)
    {}
    State validate(QString &input, int &) const override
    {
        return input.size() <= m_maxLength && !input.contains(QLatin1Char('\'')) ? Acceptable
                                                                                 : Invalid;
    }

private:
    int m_maxLength;
};

} // namespace

QSqlQuery runQuery(const QString &sql, const QVariantMap &values)
{
    QSqlQuery query(gobjConnection());
    if (!query.prepare(sql))
        return query;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    query.exec();
    return query;
}

std::optional<int> countOf(const QString &sql, const QVariantMap &values)
{
    QSqlQuery query = runQuery(sql, values);
    if (query.lastError().isValid() || !query.next()) {
        showEngineError(query);
        return std::nullopt;
    }
    return query.value(0).toInt();
}

DbResult execute(const QString &sql, const QVariantMap &values)
{
    QSqlQuery query = runQuery(sql, values);
    if (query.lastError().isValid())
        return common::failed(query);
    return DbResult::ok();
}

void showEngineError(const QSqlQuery &query)
{
    MsgBox(common::engineMessage(query.lastError()), MsgButtons::OK, MsgIcon::Critical);
}

QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new TextFieldValidator(maxLength, edit));
    return edit;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(80);
    return button;
}

QString listText(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

void setListText(QComboBox *box, const QString &text)
{
    const QString wanted = text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
    box->setCurrentIndex(box->findText(wanted, Qt::MatchExactly));
}

int boundCode(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

} // namespace setup
