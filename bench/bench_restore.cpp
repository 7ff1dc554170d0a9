// The memory a restore of a database on a PostgreSQL server holds, beside
// the size of the backup's script: a generated school is backed up as the
// screen backs it up, and a fresh process restores that dump as the screen
// restores it (the check when the file is picked, then the restore: its
// copy checked again, the safety copy, the load). Each step's peak resident
// memory over what the process held before it is printed beside the script
// pg_restore writes for the dump, which is what the restore reads through.
//
//     SCORELENS_BENCH_ENGINE=postgres bench_restore [--exams=N] [--keep=FILE]
//     SCORELENS_BENCH_ENGINE=postgres bench_restore --restore=FILE
//
// The first form makes a school of 4 exams (or N; 45,600 marks an exam),
// dumps it (kept as FILE when asked) and runs the second form on the dump in
// a process of its own, so that nothing the making of the school left in
// the heap hides what the restore takes. Linux only: the peak is the
// kernel's (VmHWM in /proc/self/status), set back to the resident size
// before each step.
#include "BenchSupport.h"
#include "SchoolData.h"
#include "common/Database.h"
#include "common/ServerTools.h"
#include "common/modScorelens.h"
#include "restore/DatabaseFileStore.h"
#include "restore/SchoolFingerprintQueries.h"
#include "shell/FormCatalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// The peak starts again from the resident size, with the heap's free
// memory given back first so that the step cannot take it unseen.
qint64 startPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
        std::fprintf(stderr, "cannot set the peak back (/proc/self/clear_refs)\n");
        return -1;
    }
    clear.close();
    return statusBytes("VmRSS");
}

// The bytes of the script pg_restore writes for the dump, as the restore
// reads it (--clean and the rest), counted as they come.
qint64 scriptBytes(const QString &dump)
{
    QProcess restore;
    restore.start(common::server::clientProgram(QStringLiteral("pg_restore")),
        { QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
            QStringLiteral("--no-privileges"), QStringLiteral("--file=-"), dump });
    if (!restore.waitForStarted(-1))
        return -1;
    qint64 bytes = 0;
    do
        bytes += restore.readAllStandardOutput().size();
    while (restore.waitForReadyRead(-1));
    bytes += restore.readAllStandardOutput().size();
    restore.waitForFinished(-1);
    return restore.exitCode() == 0 ? bytes : -1;
}

qint64 markRows()
{
    QSqlQuery count(common::gobjConnection());
    return count.exec(QStringLiteral("SELECT count(*) FROM MarkMaster")) && count.next()
        ? count.value(0).toLongLong()
        : -1;
}

struct Step
{
    const char *name;
    qint64 ms;
    qint64 added;
};

// Restores `dump` into a school of its own on the server and prints what
// each step held.
int restoreAndMeasure(const QString &dump)
{
    // The smallest school: the restore replaces it whole.
    SchoolShape shape;
    shape.classes = 1;
    shape.divisions = 1;
    shape.studentsPerDivision = 1;
    shape.subjects = 1;
    shape.exams = 1;
    SchoolData school(shape);
    if (!school.isReady()) {
        std::fprintf(stderr, "cannot make the school: %s\n", qPrintable(school.error()));
        return 1;
    }
    const qint64 script = scriptBytes(dump);
    if (script < 0) {
        std::fprintf(stderr, "pg_restore cannot write the dump's script\n");
        return 1;
    }
    QList<Step> steps;
    // Runs a step, noting its time and the peak it adds; false when the
    // step fails (said on stderr) or the peak cannot be measured.
    const auto measure = [&steps](const char *name, const std::function<QString()> &step) {
        const qint64 before = startPeak();
        QElapsedTimer timer;
        timer.start();
        const QString failure = step();
        steps.append({ name, timer.elapsed(), statusBytes("VmHWM") - before });
        if (!failure.isEmpty())
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(failure));
        return before >= 0 && failure.isEmpty();
    };
    const bool measured = measure("check at the pick (RestoreRefusal)", [&dump] {
        return restore::RestoreRefusal(dump);
    }) && measure("restore (RestoreMainDatabase)", [&dump] {
        QString error;
        const QString asked = restore::SchoolFingerprint(common::gobjConnection(), &error);
        if (asked.isEmpty())
            return error;
        const common::DbResult restored = restore::RestoreMainDatabase(dump, asked);
        return restored ? QString() : restored.error();
    });
    if (!measured)
        return 1;

    std::printf("school: %lld marks; dump %.1f MiB, its script %.1f MiB\n", markRows(),
        double(QFileInfo(dump).size()) / kMiB, double(script) / kMiB);
    std::printf("%-38s %9s %16s %14s\n", "step", "ms", "peak added MiB", "of the script");
    for (const Step &step : std::as_const(steps))
        std::printf("%-38s %9lld %16.1f %13.1f%%\n", step.name, step.ms, double(step.added) / kMiB,
            100.0 * double(step.added) / double(script));
    return 0;
}

// Runs the restore's measure on `dump` in a process of its own, its output
// shown as it comes.
int restoreInProcessOfItsOwn(const QString &dump)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--restore=") + dump });
    if (!child.waitForStarted(-1) || !child.waitForFinished(-1))
        return 1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

// Makes the school, dumps it, and measures its restore in a fresh process
// while the school's folder, which holds the dump unless it is kept
// elsewhere, is still there.
int makeAndRestore(int exams, const QString &keep)
{
    SchoolShape shape;
    shape.exams = exams;
    QElapsedTimer timer;
    timer.start();
    SchoolData school(shape);
    if (!school.isReady()) {
        std::fprintf(stderr, "cannot make the school: %s\n", qPrintable(school.error()));
        return 1;
    }
    // The generated school writes a few values for the rank list's sake
    // that no screen writes, which a restore refuses.
    for (const char *sql : { "UPDATE AcademicYearSetup SET Status = 'Y'",
             "UPDATE StudentMaster SET ManGenAutoGen = 'Y'" }) {
        QString error;
        if (!common::execStatement(common::gobjConnection(), QString::fromLatin1(sql), &error)) {
            std::fprintf(stderr, "cannot make the school restorable: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QString dump = keep.isEmpty() ? school.path(QStringLiteral("school.dump")) : keep;
    const common::DbResult dumped = restore::BackupMainDatabase(dump);
    if (!dumped) {
        std::fprintf(stderr, "cannot dump the school: %s\n", qPrintable(dumped.error()));
        return 1;
    }
    std::fprintf(stderr, "school of %d marks made and dumped in %lld ms\n", school.markRows(),
        timer.elapsed());
    return restoreInProcessOfItsOwn(dump);
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareQt();
    QApplication app(argc, argv);
    shell::RegisterAllForms();
    if (!SchoolData::onServer()) {
        std::fprintf(stderr,
            "the restore measured is a server's: set SCORELENS_BENCH_ENGINE=postgres "
            "and libpq's PG* variables\n");
        return 2;
    }
    int exams = 4;
    QString keep;
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--restore=")))
            return restoreAndMeasure(argument.section(QLatin1Char('='), 1));
        if (argument.startsWith(QLatin1String("--exams=")))
            exams = argument.section(QLatin1Char('='), 1).toInt();
        else if (argument.startsWith(QLatin1String("--keep=")))
            keep = argument.section(QLatin1Char('='), 1);
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(argument));
            return 2;
        }
    }
    return exams > 0 ? makeAndRestore(exams, keep) : 2;
}
