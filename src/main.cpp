#include "shell/FormCatalogue.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scorelens"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    RegisterAllForms();
    return 0;
}
