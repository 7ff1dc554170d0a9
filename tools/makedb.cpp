// Creates the shipped database files in a folder when they are missing.
// An existing file is never overwritten; an existing main database made by
// an earlier build is brought up to date, its rows kept.
//
// With --server it also creates the main database's tables and shipped rows
// on the PostgreSQL database that the folder's Scorelens.ini names. That
// database must be empty (one that has any table is refused untouched),
// hold its text in UTF-8 and sort it by the C collation. A folder whose
// Scorelens.ini names a server gets no SQLite main file, with --server or
// without.
#include "common/Database.h"
#include "common/ServerSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

namespace {

int createOnServer(const QString &folder, QTextStream &err)
{
    common::ServerSettings settings;
    QString error;
    if (!common::readServerSettings(folder, &settings, &error)) {
        err << "no " << common::kServerSettingsFile << " in " << folder
            << ": write one naming the server's database first\n";
        return 1;
    }
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    const bool ok = common::createServerDatabase(settings, &error);
    if (!ok) {
        err << settings.describe() << ": " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Created the Scorelens tables in " << settings.describe() << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool server = args.size() == 2 && args.first() == QLatin1String("--server");
    if (args.size() != 1 && !server) {
        err << "usage: scorelens_makedb [--server] FOLDER\n";
        return 2;
    }
    const QDir folder(args.last());
    // A folder whose settings name a server keeps its main database there
    // alone: an SQLite main file beside them would be opened, empty, by a
    // workstation that lost its settings file, instead of its refusing to
    // start. The other three files stay in SQLite either way.
    const bool serverFolder = server
        || QFileInfo::exists(folder.filePath(QString::fromLatin1(common::kServerSettingsFile)));
    QList<const char *> files { common::kTempDatabaseFile, common::kBackupDatabaseFile,
        common::kHelpDatabaseFile };
    if (!serverFolder)
        files.prepend(common::kMainDatabaseFile);
    int failures = 0;
    for (const char *file : std::as_const(files)) {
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
    if (failures == 0 && server)
        return createOnServer(folder.path(), err);
    return failures == 0 ? 0 : 1;
}
