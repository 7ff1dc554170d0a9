#pragma once

#include "support/WindowSystem.h"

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

// A key as a test's script of keys names it: a character is its own key;
// besides, "\b" is Backspace, "\t" Tab, "\r" Enter, "\n" the keypad's Enter,
// "\x1b" Escape and "↓" Down.
struct Stroke
{
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers held;
};

inline Stroke strokeOf(QChar c)
{
    switch (c.unicode()) {
    case '\b':
        return { Qt::Key_Backspace, QString(c), Qt::NoModifier };
    case '\t':
        return { Qt::Key_Tab, QString(c), Qt::NoModifier };
    case '\r':
        return { Qt::Key_Return, QString(c), Qt::NoModifier };
    case '\n':
        return { Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier };
    case 0x1b:
        return { Qt::Key_Escape, QString(c), Qt::NoModifier };
    case 0x2193:
        return { Qt::Key_Down, QString(), Qt::NoModifier };
    default:
        return { keyOf(c), QString(c), needsShift(c) ? Qt::ShiftModifier : Qt::NoModifier };
    }
}

// Keys that come faster than the program handles them (a fast typist, a
// keyboard-wedge reader, a remote desktop catching up): each is queued as
// the window system queues what it reads, and only when the program next
// looks at its events does Qt hand each, in turn, to the window that has the
// focus then (no window is named here) and, within it, to its focus widget
// or open pop-up: a window that has gone meanwhile takes nothing. Nothing is
// handled here.
namespace burst {

inline void key(
    Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers held = Qt::NoModifier)
{
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleKeyEvent<Queued>(nullptr, QEvent::KeyPress, key, held, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(nullptr, QEvent::KeyRelease, key, held, text);
}

// The keys of `keys` (see strokeOf), Shift pressed on its own before each
// character typed with it, as keyboard::type types them.
inline void type(const QString &keys)
{
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    for (const QChar c : keys) {
        const Stroke stroke = strokeOf(c);
        const bool withShift = stroke.held & Qt::ShiftModifier;
        if (withShift)
            QWindowSystemInterface::handleKeyEvent<Queued>(
                nullptr, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        key(stroke.key, stroke.text, stroke.held);
        if (withShift)
            QWindowSystemInterface::handleKeyEvent<Queued>(
                nullptr, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    }
}

} // namespace burst

} // namespace keyboard
