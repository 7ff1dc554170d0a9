#pragma once

#include "screenkit/ChildForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// Opens a screen as the menu would and makes it the active window, so that
// focus and keys behave as for a user; nullptr when it does not open.
inline QWidget *openActiveScreen(const QString &formName)
{
    if (!screenkit::ShowChildForm(formName))
        return nullptr;
    QWidget *screen = screenkit::LoadedForm(formName);
    if (!screen)
        return nullptr;
    screen->activateWindow();
    if (!QTest::qWaitForWindowActive(screen))
        return nullptr;
    return screen;
}

// Types `text` into `edit` key by key, each key carrying its character
// whatever the script (QTest's key clicks know only Latin-1); a character
// beyond the first plane comes whole in one key, as a keyboard sends it.
inline void typeEveryScript(QWidget *edit, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
            continue;
        }
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, units), {});
        i += units - 1;
    }
}

// Finds a screen's controls by their names and works them as a user would.
class ScreenDriver
{
public:
    explicit ScreenDriver(QWidget *screen = nullptr)
        : m_screen(screen)
    {
    }
    void setScreen(QWidget *screen) { m_screen = screen; }
    QWidget *screen() const { return m_screen; }

    // Opens a screen as openActiveScreen() does and, once it is open, works it.
    QWidget *open(const QString &formName)
    {
        QWidget *screen = openActiveScreen(formName);
        if (screen)
            m_screen = screen;
        return screen;
    }

    template<class T> T *child(const QString &name) const
    {
        T *w = m_screen ? m_screen->findChild<T *>(name) : nullptr;
        if (!w)
            qFatal("no control %s on %s", qPrintable(name),
                m_screen ? qPrintable(m_screen->objectName()) : "(none)");
        return w;
    }

    void click(const QString &name) const
    {
        auto *button = child<QAbstractButton>(name);
        if (!button->isEnabled())
            qFatal("button %s is disabled", qPrintable(name));
        button->click();
        QApplication::processEvents();
    }

    // Replaces the text by typing it key by key, so the key filters apply.
    void type(const QString &name, const QString &text) const
    {
        auto *edit = child<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Puts the text in as a paste would: all at once, through the key filters.
    void paste(const QString &name, const QString &text) const
    {
        auto *edit = child<QLineEdit>(name);
        edit->selectAll();
        edit->insert(text);
    }

    bool enabled(const QString &name) const { return child<QWidget>(name)->isEnabled(); }

    void pick(const QString &combo, const QString &text) const
    {
        auto *box = child<QComboBox>(combo);
        const int i = box->findText(text);
        if (i < 0)
            qFatal("no item %s in %s", qPrintable(text), qPrintable(combo));
        box->setCurrentIndex(i);
        QApplication::processEvents();
    }

private:
    QWidget *m_screen;
};
