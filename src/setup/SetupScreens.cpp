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

} // namespace setup
