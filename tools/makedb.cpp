// Creates the shipped database files in a folder when they are missing.
// An existing file is never overwritten; an existing main database made by
// an earlier build is brought up to date, its rows kept.
#include "common/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: scorelens_makedb FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const char *files[] = {common::kMainDatabaseFile, common::kTempDatabaseFile,
                           common::kBackupDatabaseFile, common::kHelpDatabaseFile};
    int failures = 0;
    for (const char *file : files) {
        QString error;
        const QString path = folder.filePath(QString::fromLatin1(file));
        const bool existed = QFileInfo::exists(path);
        if (!common::createShippedDatabase(path, &error)
            || (existed && qstrcmp(file, common::kMainDatabaseFile) == 0
                && !common::upgradeMainDatabaseFile(path, &error))) {
            err << file << ": " << error << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
