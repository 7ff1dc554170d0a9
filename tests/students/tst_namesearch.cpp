// Searches by name find names with letters beyond A to Z, typed exactly as
// stored or in another letter case, on every search screen that looks for
// a name; accents still tell letters apart; an apostrophe typed in a name
// is searched for like any letter; a space that looks like the plain one
// is searched for as the plain one; a Greek fragment typed in capitals
// finds the names it is part of, whichever sigma it ends in.

#include "StudentFixture.h"

#include "support/Keyboard.h"

#include <QLineEdit>
#include <QTableView>

class tst_namesearch : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startAdmissions();
        common::gblnAdmissionSearchForRelieving = false;
    }
    void cleanup()
    {
        screenkit::UnloadAllForms();
        finishFolder();
    }

    void namesInEveryAlphabet_data();
    void namesInEveryAlphabet();
    void searchesReadAlikeWithBackslashEscapes_data();
    void searchesReadAlikeWithBackslashEscapes();

private:
    // Typed key by key as a keyboard sends the keys, Shift on its own before
    // a capital, each key carrying its letter whatever the alphabet.
    void typeLetters(const QString &field, const QString &text)
    {
        m_ui.type(field, QString());
        auto *edit = m_ui.child<QLineEdit>(field);
        edit->setFocus();
        keyboard::type(edit, text);
        QCOMPARE(edit->text(), text);
    }
    // The columns of a table of searches: the screen, the field typed into,
    // the text typed, and the heading of the column read back with the
    // names it must hold.
    static void searchColumns()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("names");
    }
    // The search of the case at hand, typed and run as a clerk does: no
    // message, and the names found.
    void searchAsTyped()
    {
        QFETCH(QString, screen);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, heading);
        QFETCH(QStringList, names);
        QVERIFY(open(screen));
        typeLetters(field, typed);
        m_ui.click("cmdSearch");
        QCOMPARE(m_folder->messages.texts(), QStringList());
        QCOMPARE(found(heading), names);
    }
    // The texts of the result grid's column headed `heading`, row by row.
    QStringList found(const QString &heading)
    {
        auto *grid = m_ui.child<QTableView>("dgdDetails");
        const QAbstractItemModel *model = grid->model();
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() != heading)
                continue;
            for (int row = 0; row < model->rowCount(); ++row)
                texts << model->index(row, column).data().toString();
        }
        return texts;
    }
};

void tst_namesearch::namesInEveryAlphabet_data()
{
    searchColumns();

    const QString admission = QStringLiteral("frmMasStudentAdmissionSearch");
    const QString relieving = QStringLiteral("frmMasStudentRelievingSearch");
    const QString master = QStringLiteral("frmMasStudentMasterSearch");
    const QString teacher = QStringLiteral("frmTeacherSearch");
    const QString student = QStringLiteral("Student Name");
    // clang-format off
    QTest::newRow("admission, as stored") << admission << "txtSearchStudentName" << QString::fromUtf8("Zoë") << student << QStringList{QString::fromUtf8("Zoë Mathew")};
    QTest::newRow("admission, other case") << admission << "txtSearchStudentName" << QString::fromUtf8("zOË") << student << QStringList{QString::fromUtf8("Zoë Mathew")};
    QTest::newRow("admission, first letter") << admission << "txtSearchStudentName" << QString::fromUtf8("ÉVA") << student << QStringList{QString::fromUtf8("Éva Nair")};
    QTest::newRow("admission, Cyrillic") << admission << "txtSearchStudentName" << QString::fromUtf8("ирина") << student << QStringList{QString::fromUtf8("Ирина Sen")};
    QTest::newRow("relieving, as stored") << relieving << "txtstudentName" << QString::fromUtf8("éva") << student << QStringList{QString::fromUtf8("éva Roy")};
    QTest::newRow("relieving, other case") << relieving << "txtstudentName" << QString::fromUtf8("ÉVA r") << student << QStringList{QString::fromUtf8("éva Roy")};
    QTest::newRow("register, other case") << master << "txtstudentName" << QString::fromUtf8("ZOË") << student << QStringList{QString::fromUtf8("Zoë Mathew")};
    QTest::newRow("register, both cases stored") << master << "txtstudentName" << QString::fromUtf8("éVa") << student << QStringList{QString::fromUtf8("Éva Nair"), QString::fromUtf8("éva Roy")};
    QTest::newRow("register, accent counts") << master << "txtstudentName" << QString::fromUtf8("zoe") << student << QStringList{QString::fromUtf8("Zoe Das")};
    QTest::newRow("teacher, other case") << teacher << "txtTeacherName" << "ZO" << "Teacher Name" << QStringList{QString::fromUtf8("Zoë Teacher")};
    QTest::newRow("teacher, accented") << teacher << "txtTeacherName" << QString::fromUtf8("zoË") << "Teacher Name" << QStringList{QString::fromUtf8("Zoë Teacher")};
    QTest::newRow("teacher, apostrophe") << teacher << "txtTeacherName" << QString::fromUtf8("élodie d'") << "Teacher Name" << QStringList{QString::fromUtf8("Élodie D'Souza")};
    QTest::newRow("teacher, Malayalam") << teacher << "txtTeacherName" << QString::fromUtf8("ജോസഫ്") << "Teacher Name" << QStringList{QString::fromUtf8("ജോസഫ് Mathew")};
    QTest::newRow("admission, apostrophe") << admission << "txtSearchStudentName" << "d'cos" << student << QStringList{"Peter D'Costa"};
    QTest::newRow("relieving, apostrophe") << relieving << "txtstudentName" << "O'BR" << student << QStringList{"Tom O'Brien"};
    QTest::newRow("register, apostrophe") << master << "txtstudentName" << "D'COSTA" << student << QStringList{"Peter D'Costa"};
    // A name stored with a no-break space before the boxes made every space
    // plain is found as typed with the space bar.
    QTest::newRow("register, no-break space stored") << master << "txtstudentName" << "meena k" << student << QStringList{"Meena\u00a0Kumari"};
    QTest::newRow("admission, no-break space stored") << admission << "txtSearchStudentName" << "A K" << student << QStringList{"Meena\u00a0Kumari"};
    // Lowered on its own, a fragment's closing capital sigma is the final
    // sigma, and the name holds the other one.
    QTest::newRow("admission, closing capital sigma") << admission << "txtSearchStudentName" << QString::fromUtf8("ΑΣ") << student << QStringList{QString::fromUtf8("Ασημάκης Παππάς")};
    QTest::newRow("register, closing capital sigma") << master << "txtstudentName" << QString::fromUtf8("ΚΩΝΣ") << student << QStringList{QString::fromUtf8("ΚΩΝΣΤΑΝΤΙΝΟΣ ΡΑΛΛΗΣ")};
    QTest::newRow("admission, final sigma typed") << admission << "txtSearchStudentName" << QString::fromUtf8("ας") << student << QStringList{QString::fromUtf8("Ασημάκης Παππάς")};
    QTest::newRow("relieving, closing capital sigma") << relieving << "txtstudentName" << QString::fromUtf8("ΑΣ") << student << QStringList{QString::fromUtf8("Νικολαος Ασλάνης")};
    QTest::newRow("teacher, closing capital sigma") << teacher << "txtTeacherName" << QString::fromUtf8("ΚΩΝΣ") << "Teacher Name" << QStringList{QString::fromUtf8("Ελένη Κωνσταντίνου")};
    // clang-format on
}

void tst_namesearch::namesInEveryAlphabet()
{
    const QStringList stored = { QString::fromUtf8("Zoë Mathew"), QString::fromUtf8("Éva Nair"),
        QString::fromUtf8("Zoe Das"), QString::fromUtf8("Ирина Sen") };
    for (int i = 0; i < stored.size(); ++i) {
        QCOMPARE(addStudent(i + 1, i + 1, QString::number(i + 1), stored.at(i)), QString());
        QCOMPARE(place(i + 1, 1, 1, 1), QString());
    }
    QCOMPARE(addStudent(9, 9, "9", QString::fromUtf8("éva Roy"), "TC-9"), QString());
    // Names with an apostrophe, one of them relieved.
    QCOMPARE(addStudent(5, 5, "5", "Peter D'Costa"), QString());
    QCOMPARE(place(5, 1, 1, 1), QString());
    QCOMPARE(addStudent(8, 8, "8", "Tom O'Brien", "TC-8"), QString());
    QCOMPARE(addStudent(6, 6, "6", QString::fromUtf8("Meena\u00a0Kumari")), QString());
    QCOMPARE(place(6, 1, 1, 1), QString());
    // Greek names, one of them relieved.
    QCOMPARE(addStudent(10, 10, "10", QString::fromUtf8("Ασημάκης Παππάς")), QString());
    QCOMPARE(place(10, 1, 1, 1), QString());
    QCOMPARE(addStudent(11, 11, "11", QString::fromUtf8("ΚΩΝΣΤΑΝΤΙΝΟΣ ΡΑΛΛΗΣ")), QString());
    QCOMPARE(place(11, 1, 1, 1), QString());
    QCOMPARE(addStudent(12, 12, "12", QString::fromUtf8("Νικολαος Ασλάνης"), "TC-12"), QString());
    const QStringList teachers
        = { QString::fromUtf8("Zoë Teacher"), QString::fromUtf8("Élodie D'Souza"),
              QString::fromUtf8("ജോസഫ് Mathew"), QString::fromUtf8("Ελένη Κωνσταντίνου") };
    for (int i = 0; i < teachers.size(); ++i)
        QCOMPARE(m_folder->exec("INSERT INTO TeacherMaster (TeacherCode, TeacherName, "
                                "TeacherShortName, CityCode, BloodGroupCode) "
                                "VALUES (:c, :n, :s, 1, 0)",
                     vals({ { "c", i + 1 }, { "n", teachers.at(i) },
                         { "s", QStringLiteral("T%1").arg(i + 1) } })),
            QString());

    searchAsTyped();
}

void tst_namesearch::searchesReadAlikeWithBackslashEscapes_data()
{
    searchColumns();

    const QString student = QStringLiteral("Student Name");
    // clang-format off
    QTest::newRow("admission, name") << "frmMasStudentAdmissionSearch" << "txtSearchStudentName" << "rao" << student << QStringList{"Anu Rao"};
    QTest::newRow("admission, number") << "frmMasStudentAdmissionSearch" << "txtAdmissionNo" << "A7" << student << QStringList{"Anu Rao"};
    QTest::newRow("relieving, name") << "frmMasStudentRelievingSearch" << "txtstudentName" << "BRI" << student << QStringList{"Tom O'Brien"};
    QTest::newRow("relieving, number") << "frmMasStudentRelievingSearch" << "txtAdmissionNo" << "B8" << student << QStringList{"Tom O'Brien"};
    QTest::newRow("register, name") << "frmMasStudentMasterSearch" << "txtstudentName" << "bri" << student << QStringList{"Tom O'Brien"};
    QTest::newRow("register, number") << "frmMasStudentMasterSearch" << "txtAdmissionNo" << "A7" << student << QStringList{"Anu Rao"};
    QTest::newRow("teacher, name") << "frmTeacherSearch" << "txtTeacherName" << "mat" << "Teacher Name" << QStringList{"Joseph Mathew"};
    // clang-format on
}

void tst_namesearch::searchesReadAlikeWithBackslashEscapes()
{
    if (!TestProgramFolder::onServer())
        QSKIP("SQLite reads every quoted text one way");
    // A login whose sessions read a backslash in quoted text as an escape.
    QCOMPARE(m_folder->setServerSetting("standard_conforming_strings", "off"), QString());
    QCOMPARE(addStudent(7, 7, "A7", "Anu Rao"), QString());
    QCOMPARE(place(7, 1, 1, 1), QString());
    QCOMPARE(addStudent(8, 8, "B8", "Tom O'Brien", "TC-8"), QString());
    QCOMPARE(m_folder->exec("INSERT INTO TeacherMaster (TeacherCode, TeacherName, "
                            "TeacherShortName, CityCode, BloodGroupCode) "
                            "VALUES (1, 'Joseph Mathew', 'JM', 1, 0)"),
        QString());

    searchAsTyped();
}

QTEST_MAIN(tst_namesearch)
#include "tst_namesearch.moc"
