#pragma once

// What every benchmark program needs of the screens and of Qt: events let
// through, a control found by name, a list entry chosen by its code, and
// Qt's chatter kept off the figures.
#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include <cstdio>

namespace bench {

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

template<class T> T *control(QWidget *screen, const char *name)
{
    T *found = screen->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline void chooseCode(QComboBox *box, int code)
{
    const int index = box->findData(code);
    if (index < 0)
        qFatal("no entry with code %d in %s", code, qPrintable(box->objectName()));
    box->setCurrentIndex(index);
    settle();
}

inline void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Before the application is made: screens are built on the offscreen
// platform unless one is asked for, and Qt's chatter is kept quiet.
inline void prepareQt()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
}

} // namespace bench
