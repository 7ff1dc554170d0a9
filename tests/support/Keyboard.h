#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Keys as a real keyboard sends them. A capital letter, or a sign typed with
// Shift, comes as Shift pressed on its own, then the key with Shift held, then
// Shift let go; each key goes to whichever widget has the focus when it
// arrives, as the window system delivers it. QTest's key clicks send a capital
// as one event to one widget, which hides faults that Shift alone causes.
namespace keyboard {

inline QWidget *focused(QWidget *fallback)
{
    QWidget *w = QApplication::focusWidget();
    return w ? w : fallback;
}

inline bool needsShift(QChar c)
{
    if (c.isLetter())
        return c.isUpper();
    return QStringLiteral("~!@#$%^&*()_+{}|:\"<>?").contains(c);
}

// The key code a keyboard reports for the character: the upper-case letter for
// a Latin letter, the character itself for other ASCII, no code beyond.
inline Qt::Key keyOf(QChar c)
{
    const ushort u = c.toUpper().unicode();
    if (u >= 0x20 && u < 0x7f)
        return Qt::Key(u);
    return Qt::Key_unknown;
}

inline void shift(QWidget *fallback, QTest::KeyAction action)
{
    // Pressed, Shift is already among the modifiers; let go, it no longer is.
    const Qt::KeyboardModifiers held = action == QTest::Press ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::sendKeyEvent(action, focused(fallback), Qt::Key_Shift, QString(), held);
    QApplication::processEvents();
}

// Presses one key (Tab, Enter, Backspace, an arrow...) on the focused widget,
// with Shift pressed on its own first when `withShift`.
inline void press(QWidget *fallback, Qt::Key key, bool withShift = false)
{
    if (withShift)
        shift(fallback, QTest::Press);
    QTest::keyClick(focused(fallback), key, withShift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    if (withShift)
        shift(fallback, QTest::Release);
}

// Types the text key by key into the focused widget (`fallback` while none
// has the focus), as a person types it.
inline void type(QWidget *fallback, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString chars = text.mid(i, units);
        i += units - 1;
        const bool withShift = units == 1 && needsShift(c);
        if (withShift)
            shift(fallback, QTest::Press);
        const Qt::KeyboardModifiers mods = withShift ? Qt::ShiftModifier : Qt::NoModifier;
        const Qt::Key key = units == 1 ? keyOf(c) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, focused(fallback), key, chars, mods);
        QTest::sendKeyEvent(QTest::Release, focused(fallback), key, chars, mods);
        QApplication::processEvents();
        if (withShift)
            shift(fallback, QTest::Release);
    }
}

// A key pressed with a modifier held, as a keyboard sends it: the modifier
// pressed on its own first, then the key carrying the character the desktop
// gives it (an X server gives Alt+A the letter "a"), then the modifier let
// go. Alt alone is an access key; AltGr comes as Qt::GroupSwitchModifier,
// or as Ctrl+Alt on some X servers.
inline void chord(
    QWidget *fallback, Qt::KeyboardModifiers held, Qt::Key key, const QString &character)
{
    const Qt::Key modifier = held & Qt::GroupSwitchModifier ? Qt::Key_AltGr : Qt::Key_Alt;
    QTest::sendKeyEvent(QTest::Press, focused(fallback), modifier, QString(), held);
    QApplication::processEvents();
    QTest::sendKeyEvent(QTest::Press, focused(fallback), key, character, held);
    QTest::sendKeyEvent(QTest::Release, focused(fallback), key, character, held);
    QApplication::processEvents();
    QTest::sendKeyEvent(QTest::Release, focused(fallback), modifier, QString(), Qt::NoModifier);
    QApplication::processEvents();
}

// Alt and a letter, an access key: Alt+A carries "a".
inline void alt(QWidget *fallback, Qt::Key letter)
{
    chord(fallback, Qt::AltModifier, letter, QString(QChar(ushort(letter))).toLower());
}

} // namespace keyboard
