/*
 * Checks that ScriptReader, fed a dump script in chunks of every size from one byte to the whole
 * script, always gives the same outcome. readInPieces pushes the chunks through read() and then
 * calls finish(), while Collected records what the reader hands to its RowSink for each table. The
 * data function builds each case from three fragments: the head up to a COPY statement, that
 * table's rows, and the rest of the dump. It then splices in lines that make the reader refuse the
 * script. The test function replays every case at every chunk size and compares the refusal
 * message, each table's collected rows and the statements.
 */
#include "restore/DumpScriptRules.h"

#include <QTest>

#include <algorithm>

// A dump's script read piece by piece, as a client program's output comes
// through a pipe: however the script is cut, the reader keeps the same
// statements, hands on every table's rows byte for byte, and refuses what
// the whole script read at once refuses.
class tst_dumpscript : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the script, the expected refusal (empty when the script is read), the tables
    // as Collected writes them and the statements.
    void piecesOfEverySizeReadAsTheWhole_data();
    void piecesOfEverySizeReadAsTheWhole();
};

namespace {

using restore::server::DumpScript;
using restore::server::RowSink;
using restore::server::ScriptReader;

// Each table's rows as they were handed on, whole, after its COPY
// statement, and at their end how many rows were read.
class Collected final : public RowSink
{
public:
    // The line break after the COPY statement is added here, so each entry reads as the statement
    // followed directly by its rows.
    void begin(const QString &copy) override { tables << copy + QStringLiteral("\n"); }
    void rows(const char *data, qsizetype size) override
    {
        // Rows may arrive in several calls, split anywhere the chunking cuts. Appending them
        // rebuilds the table's rows whatever the piece size.
        tables.last() += QString::fromUtf8(data, size);
    }
    // Tables that are refused before their end line get no "(end N)" suffix, which is how the
    // expected tables show a cut-off table.
    void end(qint64 rows) override { tables.last() += QStringLiteral("(end %1)").arg(rows); }

    QStringList tables;
};

// The outcome of one chunked read: problem stays empty when finish() succeeds, and the two lists
// stay empty when it fails.
struct Reading
{
    QString problem;
    QStringList statements;
    QStringList copies;
    QStringList tables;
};

Reading readInPieces(const QByteArray &script, qsizetype piece)
{
    Collected rows;
    // The same reader state carries across every read() call, so a statement or row split between
    // chunks must be joined inside the reader.
    ScriptReader reader({ QStringLiteral("public") }, {}, &rows);
    for (qsizetype at = 0; at < script.size(); at += piece)
        reader.read(script.constData() + at, std::min(piece, script.size() - at));
    DumpScript read;
    Reading reading;
    // Tables are copied even on failure, so the rows handed on before a refusal are still
    // compared.
    if (reader.finish(&read)) {
        reading.statements = read.statements;
        reading.copies = read.copies;
    } else {
        reading.problem = reader.problem();
    }
    reading.tables = rows.tables;
    return reading;
}

// Ends right after the first COPY statement so that a case can follow it with rows, with nothing,
// or with a cut.
const char kHead[] = "--\n"
                     "-- PostgreSQL database dump\n"
                     "--\n"
                     "\\restrict a1b2c3\n"
                     "\n"
                     "SET statement_timeout = 0;\n"
                     "SELECT pg_catalog.set_config('search_path', '', false);\n"
                     "DROP TABLE IF EXISTS public.usermaster;\n"
                     "CREATE TABLE public.usermaster (\n"
                     "    usercode integer NOT NULL,\n"
                     "    username character varying(50) NOT NULL\n"
                     ");\n"
                     "\n"
                     "--\n"
                     "-- Data for Name: usermaster; Type: TABLE DATA; Schema: public; Owner: -\n"
                     "--\n"
                     "\n"
                     "COPY public.usermaster (usercode, username) FROM stdin;\n";

// Rows that begin as the end line does (a value's backslash, a NULL, an
// escaped point), and one that holds it inside.
const char kRows[] = "1\tAdmin\n"
                     "\\N\tno code\n"
                     "\\.5\ta point\n"
                     "\\\\.\tescaped\n"
                     "7\tends in \\.\n"
                     "8\t\\\\\n";

// Closes the first table's rows, then carries a second table with no rows and a later constraint
// statement.
const char kEnd[] = "\\.\n"
                    "\n"
                    "\n"
                    "--\n"
                    "-- Data for Name: statemaster; Type: TABLE DATA; Schema: public; Owner: -\n"
                    "--\n"
                    "\n"
                    "COPY public.statemaster (statecode, statename) FROM stdin;\n"
                    "\\.\n"
                    "\n"
                    "\n"
                    "--\n"
                    "-- Name: usermaster usermaster_pkey; Type: CONSTRAINT; Schema: public\n"
                    "--\n"
                    "\n"
                    "ALTER TABLE ONLY public.usermaster\n"
                    "    ADD CONSTRAINT usermaster_pkey PRIMARY KEY (usercode);\n"
                    "\n"
                    "\\unrestrict a1b2c3\n";

} // namespace

void tst_dumpscript::piecesOfEverySizeReadAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("problem"); // empty: read
    QTest::addColumn<QStringList>("tables");
    // The expected statements are listed alphabetically, without the "public." prefix and with
    // line breaks folded to single spaces, and QStringList equality also checks that order.
    QTest::addColumn<QStringList>("statements"); // in order; none when refused
    const QByteArray head(kHead);
    const QByteArray rows(kRows);
    const QByteArray end(kEnd);
    const QString users = QStringLiteral("COPY usermaster (usercode, username) FROM stdin;\n")
        + QString::fromUtf8(rows);
    const QString states = QStringLiteral("COPY statemaster (statecode, statename) FROM stdin;\n");
    const QStringList all {
        "ALTER TABLE ONLY usermaster ADD CONSTRAINT usermaster_pkey PRIMARY KEY (usercode);",
        "COPY statemaster (statecode, statename) FROM stdin;",
        "COPY usermaster (usercode, username) FROM stdin;",
        "CREATE TABLE usermaster ( usercode integer NOT NULL, username character varying(50) "
        "NOT NULL );",
        "DROP TABLE IF EXISTS usermaster;",
        "SELECT pg_catalog.set_config('search_path', '', false);",
        "SET statement_timeout = 0;",
    };
    // Of the seven statements, mid(2) drops the ALTER and the statemaster COPY, which only the
    // tail in kEnd holds.
    const QStringList upToTheRows = QStringList(all).mid(2);
    const QString after = QStringLiteral(
        "The dump holds rows after the end of the rows of the table UserMaster, where only the "
        "next entry may come.");
    // clang-format off
    QTest::newRow("sound") << head + rows + end << QString()
        << QStringList{users + "(end 6)", states + "(end 0)"} << all;
    // With no rows, the first table's entry is the COPY line followed only by "(end 0)".
    QTest::newRow("no rows at all") << head + end << QString()
        << QStringList{"COPY usermaster (usercode, username) FROM stdin;\n(end 0)", states + "(end 0)"}
        << all;
    // A final end line with no line break still closes the table, since the script ends there.
    QTest::newRow("last line the end of rows, no line break")
        << head + rows + "\\." << QString() << QStringList{users + "(end 6)"} << upToTheRows;
    QTest::newRow("rows after the end") << head + rows + "\\.\n9\tIntruder\n" + end << after
        << QStringList{users + "(end 6)"} << QStringList{};
    QTest::newRow("rows after the end and a remark")
        << head + rows + "\\.\n--\n9\tIntruder\n" + end << after << QStringList{users + "(end 6)"} << QStringList{};
    QTest::newRow("rows after the end and an entry's heading")
        << head + rows + "\\.\n\n--\n-- Name: usermaster; Type: TABLE DATA\n--\n\n9\tIntruder\n" + end
        << after << QStringList{users + "(end 6)"} << QStringList{};
    QTest::newRow("a table loaded twice")
        << head + rows + "\\.\n\n--\nCOPY public.usermaster (usercode, username) FROM stdin;\n\\.\n"
        << "The dump loads a table twice." << QStringList{users + "(end 6)"} << QStringList{};
    // Dropping the last 3 bytes leaves "8\t" unterminated. Those bytes still reach the sink, and
    // the table never gets an end.
    QTest::newRow("rows cut short") << head + rows.left(rows.size() - 3)
        << "The dump's rows end in the middle of a table." << QStringList{users.chopped(3)} << QStringList{};
    // "\.x" is not an end line, so it is handed on as a row and the script ends mid-table.
    QTest::newRow("end of rows with more after it on its line")
        << head + rows + "\\.x\n" << "The dump's rows end in the middle of a table."
        << QStringList{users + "\\.x\n"} << QStringList{};
    // COPY writes a value's carriage return escaped: a raw one would end the
    // server's rows where the reader's go on.
    QTest::newRow("a carriage return in a row")
        << head + "1\tAdmin\r2\tSecond\n" + end
        << "Row 1 of the table UserMaster in the backup cannot be loaded: it holds a carriage "
           "return, which no backup writes in a row."
        << QStringList{"COPY usermaster (usercode, username) FROM stdin;\n1\tAdmin"} << QStringList{};
    // "\." followed by a carriage return is taken as a seventh row rather than the end, and its
    // first two bytes reach the sink before the refusal.
    QTest::newRow("the end of rows and a carriage return among the rows")
        << head + rows + "\\.\r9\tIntruder\n" + end
        << "Row 7 of the table UserMaster in the backup cannot be loaded: it holds a carriage "
           "return, which no backup writes in a row."
        << QStringList{users + "\\."} << QStringList{};
    // Chopping the final line break still lets the reader open the table, so begin() runs with an
    // empty row stream before the cut is refused.
    QTest::newRow("cut after a COPY statement") << head.chopped(1)
        << "The dump's rows end in the middle of a table."
        << QStringList{"COPY usermaster (usercode, username) FROM stdin;\n"} << QStringList{};
    // clang-format on
}

void tst_dumpscript::piecesOfEverySizeReadAsTheWhole()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, problem);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, statements);
    // The last pass, where piece equals the script size, reads the whole script in one call, so
    // every smaller size is compared against the whole read.
    for (qsizetype piece = 1; piece <= script.size(); ++piece) {
        const Reading reading = readInPieces(script, piece);
        const QByteArray at = "in pieces of " + QByteArray::number(piece);
        // Each message names the piece size, so a failure shows which chunking broke the result.
        QVERIFY2(reading.problem == problem, at + ": " + reading.problem.toUtf8());
        QVERIFY2(reading.tables == tables, at + ": " + reading.tables.join("|").toUtf8());
        QVERIFY2(
            reading.statements == statements, at + ": " + reading.statements.join("|").toUtf8());
    }
}

QTEST_GUILESS_MAIN(tst_dumpscript)
#include "tst_dumpscript.moc"
