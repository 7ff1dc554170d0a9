-- The school's main database on a PostgreSQL server: the same tables,
-- columns, keys and shipped rows as Scorelens.sql (the SQLite file), in the
-- server's types. Marks and their limits and averages are exact decimals with
-- two places. Unquoted names fold to lower case on the server; every
-- statement of the program names them unquoted, so both read alike.
-- scorelens_makedb --server applies this to an empty database.
--
-- The notes of Scorelens.sql on codes, code-0 rows and keys hold here too.

-- Reference masters --------------------------------------------------------

CREATE TABLE StateMaster (
    StateCode   INTEGER NOT NULL PRIMARY KEY,
    StateName   VARCHAR(30) NOT NULL,
    UserCode    INTEGER
);

-- The save's duplicate test compares names without regard to case. The index
-- also stops two workstations saving the same name at the same moment.
CREATE UNIQUE INDEX StateMaster_StateName ON StateMaster (upper(StateName));

CREATE TABLE CityMaster (
    CityCode    INTEGER NOT NULL PRIMARY KEY,
    StateCode   INTEGER NOT NULL REFERENCES StateMaster (StateCode),
    CityName    VARCHAR(30) NOT NULL,
    UserCode    INTEGER
);

-- A city name is unique within its state only.
CREATE UNIQUE INDEX CityMaster_StateCity ON CityMaster (StateCode, upper(CityName));

CREATE TABLE ExamMaster (
    ExamCode    INTEGER NOT NULL PRIMARY KEY,
    ExamName    VARCHAR(50) NOT NULL,
    ExamOrder   INTEGER NOT NULL UNIQUE,
    UserCode    INTEGER
);

CREATE UNIQUE INDEX ExamMaster_ExamName ON ExamMaster (upper(ExamName));

CREATE TABLE SubjectMaster (
    SubjectCode         INTEGER NOT NULL PRIMARY KEY,
    SubjectName         VARCHAR(25) NOT NULL,
    SubjectShortName    VARCHAR(6) NOT NULL,
    UserCode            INTEGER
);

-- Names are compared with names and short names with short names, each
-- without regard to case: a short name may equal another subject's full name.
CREATE UNIQUE INDEX SubjectMaster_SubjectName ON SubjectMaster (upper(SubjectName));

CREATE UNIQUE INDEX SubjectMaster_SubjectShortName ON SubjectMaster (upper(SubjectShortName));

CREATE TABLE BloodGroupMaster (
    BloodGroupCode  INTEGER NOT NULL PRIMARY KEY,
    BloodGroupName  VARCHAR(5) NOT NULL,
    UserCode        INTEGER
);

CREATE UNIQUE INDEX BloodGroupMaster_BloodGroupName ON BloodGroupMaster (upper(BloodGroupName));

CREATE TABLE SalutationMaster (
    SalutationCode  INTEGER NOT NULL PRIMARY KEY,
    SalutationName  VARCHAR(5) NOT NULL,
    UserCode        INTEGER
);

CREATE UNIQUE INDEX SalutationMaster_SalutationName ON SalutationMaster (upper(SalutationName));

-- SalutationCode may be NULL only on the code-0 row: the salutation lists show
-- every row, so a code-0 salutation would appear in them.
CREATE TABLE TeacherMaster (
    TeacherCode         INTEGER NOT NULL PRIMARY KEY,
    SalutationCode      INTEGER REFERENCES SalutationMaster (SalutationCode),
    TeacherName         VARCHAR(100) NOT NULL,
    TeacherShortName    VARCHAR(3) NOT NULL,
    DOB                 DATE,
    MaritalStatus       VARCHAR(1),
    WeddingDate         DATE,
    JoiningDate         DATE,
    FHName              VARCHAR(100),
    Address1            VARCHAR(100),
    Address2            VARCHAR(100),
    CityCode            INTEGER NOT NULL REFERENCES CityMaster (CityCode),
    PinCode             VARCHAR(15),
    Telephone           VARCHAR(20),
    BloodGroupCode      INTEGER NOT NULL REFERENCES BloodGroupMaster (BloodGroupCode),
    Qualification       VARCHAR(50),
    UserCode            INTEGER
);

CREATE UNIQUE INDEX TeacherMaster_TeacherName ON TeacherMaster (upper(TeacherName));

CREATE UNIQUE INDEX TeacherMaster_TeacherShortName ON TeacherMaster (upper(TeacherShortName));

-- School and academic years --------------------------------------------------

-- The screen reads the months in table order and expects calendar order,
-- which the integer key gives. MonthCode starts as for a January start month
-- and is renumbered by every save of the school setup.
CREATE TABLE MonthMaster (
    MonthSlNo       INTEGER NOT NULL PRIMARY KEY,
    MonthShortName  VARCHAR(3) NOT NULL UNIQUE,
    MonthCode       INTEGER NOT NULL
);

-- At most one row, kept by the school setup (it deletes every row and inserts
-- the new one in one transaction), so the table has no key of its own.
-- The city key keeps a city that the school names from being deleted: the
-- school is read through an inner join with its city and state.
CREATE TABLE SchoolMaster (
    SchoolName      VARCHAR(100) NOT NULL,
    SAddress1       VARCHAR(100) NOT NULL,
    SAddress2       VARCHAR(100),
    CCityCode       INTEGER NOT NULL REFERENCES CityMaster (CityCode),
    CPinCode        VARCHAR(10),
    MonthShortName  VARCHAR(3) NOT NULL,
    UserCode        INTEGER
);

-- The text-report headers read the school under these column names. A view
-- keeps them showing the school that was entered, since no screen writes a
-- second copy.
CREATE VIEW SchoolSetUp AS
    SELECT SchoolName,
           SAddress1 AS Address1,
           COALESCE(SAddress2, '') AS Address2,
           CCityCode AS CityCode,
           COALESCE(CPinCode, '') AS PinCode
      FROM SchoolMaster;

-- YearFrom is unique: the save maps the engine's refusal of a second year
-- with the same YearFrom to "Academic Year Already Exists".
CREATE TABLE AcademicYearSetup (
    AcademicYearCode    INTEGER NOT NULL PRIMARY KEY,
    YearFrom            INTEGER NOT NULL UNIQUE,
    YearTo              INTEGER NOT NULL,
    FromDate            DATE NOT NULL,
    ToDate              DATE NOT NULL,
    Status              VARCHAR(1) NOT NULL,
    Processed           VARCHAR(1) NOT NULL,
    UserCode            INTEGER
);

-- One row per opened working day.
CREATE TABLE ApplicationDate (
    ApplicationDate DATE NOT NULL PRIMARY KEY,
    UserCode        INTEGER
);

-- One row, rewritten whole by every save and read by column position.
-- The shipped row leaves every flag off, matching the exit check box that the
-- options screen shows for a user who has never saved. The date-of-birth limit
-- and the gender preset start unset, so the student register asks for them
-- before the first student. GenderOption is '' rather than NULL because the
-- loader reads it as text.
CREATE TABLE Options (
    PromptOnExit        VARCHAR(1),
    AutoAdmissionNo     VARCHAR(1),
    DateOfBirthSetting  DATE,
    GenderOption        VARCHAR(1),
    FractionMarks       VARCHAR(1),
    RoundedMarks        VARCHAR(1)
);

-- The unique key is what turns away a second workstation opening a
-- registered screen. Workstation and ProcessId name the running copy that
-- holds it: a holder without a live presence row (below) holds nothing.
CREATE TABLE ScreenStatus (
    Screen       VARCHAR(30) NOT NULL PRIMARY KEY,
    Workstation  VARCHAR(64) NOT NULL DEFAULT '',
    ProcessId    INTEGER NOT NULL DEFAULT 0
);

-- Presence rows: one per running copy of the program, written at its start,
-- beaten every second and removed by its Close. BoardCode tells the copies'
-- rows apart; BoardValue and Status keep the 1 and 'A' every copy writes.
-- LastBeat is UTC as 'yyyy-MM-dd HH:mm:ss': a row not beaten for the
-- presence timeout belongs to a copy that is gone.
CREATE TABLE ExamBoardMaster (
    BoardCode    INTEGER NOT NULL PRIMARY KEY,
    BoardValue   INTEGER NOT NULL,
    Status       VARCHAR(1) NOT NULL,
    Workstation  VARCHAR(64) NOT NULL DEFAULT '',
    ProcessId    INTEGER NOT NULL DEFAULT 0,
    LoginId      VARCHAR(30) NOT NULL DEFAULT '',
    LastBeat     VARCHAR(19) NOT NULL DEFAULT '',
    UNIQUE (Workstation, ProcessId)
);

-- Classes and subject allotment --------------------------------------------

-- No unique key on ClassName or ClassOrder: the class save updates the
-- classes one row at a time, so swapping two names or two orders passes
-- through a moment where two rows share one, and a class kept in use may share
-- its order until the save renumbers the orders.
CREATE TABLE ClassDivisionMaster (
    ClassCode       INTEGER NOT NULL PRIMARY KEY,
    ClassName       VARCHAR(4) NOT NULL,
    NoOfDivisions   INTEGER NOT NULL,
    ClassOrder      INTEGER NOT NULL,
    UserCode        INTEGER
);

-- A division is identified only together with its class.
CREATE TABLE ClassDivisionDetails (
    ClassCode       INTEGER NOT NULL REFERENCES ClassDivisionMaster (ClassCode),
    DivisionName    VARCHAR(3) NOT NULL,
    DivisionCode    INTEGER NOT NULL,
    PRIMARY KEY (ClassCode, DivisionCode)
);

-- One set of rows per academic year and class-division, one row per subject.
-- The save checks every row (teacher, maximum marks, order) itself, so SlNo
-- carries no unique key. Teacher 0 is shipped as the "none" target.
CREATE TABLE ClassSubjectTeacher (
    AcademicYearCode    INTEGER NOT NULL REFERENCES AcademicYearSetup (AcademicYearCode),
    ClassCode           INTEGER NOT NULL,
    DivisionCode        INTEGER NOT NULL,
    SubjectCode         INTEGER NOT NULL REFERENCES SubjectMaster (SubjectCode),
    TeacherCode         INTEGER NOT NULL REFERENCES TeacherMaster (TeacherCode),
    MaximumMark         NUMERIC(10,2) NOT NULL,
    MaximumAllowed      NUMERIC(10,2) NOT NULL,
    TakenForRank        TEXT NOT NULL,
    SlNo                INTEGER NOT NULL,
    PRIMARY KEY (AcademicYearCode, ClassCode, DivisionCode, SubjectCode),
    FOREIGN KEY (ClassCode, DivisionCode) REFERENCES ClassDivisionDetails (ClassCode, DivisionCode)
);

-- Students -----------------------------------------------------------------

-- AdmissionNo and OptionalAdmissionNo are unique over the whole register.
-- The optional number is compared without regard to case, as its duplicate
-- counts are. The key also refuses two rows given the same new number in one
-- save of the optional number change, which checks only stored numbers.
-- TCNo carries no key: it is the empty text for every student not relieved.
CREATE TABLE StudentMaster (
    StudentCode         INTEGER NOT NULL PRIMARY KEY,
    AdmissionNo         INTEGER NOT NULL UNIQUE,
    OptionalAdmissionNo VARCHAR(15) NOT NULL,
    AdmissionDate       DATE NOT NULL,
    AcademicYearCode    INTEGER NOT NULL REFERENCES AcademicYearSetup (AcademicYearCode),
    StudentName         VARCHAR(100) NOT NULL,
    FgName              VARCHAR(100),
    Sex                 VARCHAR(1) NOT NULL,
    Address1            VARCHAR(100) NOT NULL,
    Address2            VARCHAR(100),
    CityCode            INTEGER NOT NULL REFERENCES CityMaster (CityCode),
    Pincode             VARCHAR(15),
    Telephone           VARCHAR(20),
    Email               VARCHAR(50),
    DOB                 DATE NOT NULL,
    BloodGroupCode      INTEGER NOT NULL REFERENCES BloodGroupMaster (BloodGroupCode),
    ManGenAutoGen       VARCHAR(1) NOT NULL,
    RelievingDate       DATE,
    RelievingReason     VARCHAR(100),
    TCNo                VARCHAR(15),
    TCDate              DATE,
    UserCode            INTEGER
);

CREATE UNIQUE INDEX StudentMaster_OptionalAdmissionNo ON StudentMaster (upper(OptionalAdmissionNo));

-- At most one placement per student and academic year: the promotion save
-- relies on the engine refusing a second one.
CREATE TABLE StudentClassDivision (
    StudentCode         INTEGER NOT NULL REFERENCES StudentMaster (StudentCode),
    AcademicYearCode    INTEGER NOT NULL REFERENCES AcademicYearSetup (AcademicYearCode),
    ClassCode           INTEGER NOT NULL,
    DivisionCode        INTEGER NOT NULL,
    Status              VARCHAR(1) NOT NULL,
    UserCode            INTEGER,
    PRIMARY KEY (StudentCode, AcademicYearCode),
    FOREIGN KEY (ClassCode, DivisionCode) REFERENCES ClassDivisionDetails (ClassCode, DivisionCode)
);

-- The students of a class-division in a year: the common read of every
-- report.
CREATE INDEX StudentClassDivision_YearClassDivision ON StudentClassDivision (AcademicYearCode, ClassCode, DivisionCode);

-- Marks and grade bands ----------------------------------------------------

-- No foreign key to StudentClassDivision or ClassSubjectTeacher: the
-- promotion and the allotment save replace their sets by deleting and
-- inserting them again, which such a key would refuse while marks exist.
-- TeacherCode follows the allotment and so may be 0.
CREATE TABLE MarkMaster (
    AcademicYearCode    INTEGER NOT NULL REFERENCES AcademicYearSetup (AcademicYearCode),
    StudentCode         INTEGER NOT NULL REFERENCES StudentMaster (StudentCode),
    ExamCode            INTEGER NOT NULL REFERENCES ExamMaster (ExamCode),
    ClassCode           INTEGER NOT NULL,
    DivisionCode        INTEGER NOT NULL,
    SubjectCode         INTEGER NOT NULL REFERENCES SubjectMaster (SubjectCode),
    Mark                NUMERIC(10,2) NOT NULL,
    LeaveOrPresent      VARCHAR(1) NOT NULL,
    TeacherCode         INTEGER NOT NULL REFERENCES TeacherMaster (TeacherCode),
    UserCode            INTEGER,
    PRIMARY KEY (AcademicYearCode, ExamCode, ClassCode, DivisionCode, StudentCode, SubjectCode),
    FOREIGN KEY (ClassCode, DivisionCode) REFERENCES ClassDivisionDetails (ClassCode, DivisionCode)
);

-- The admission locks and the student delete look marks up by student, the
-- class entry and the allotment by class-division and subject, the subject
-- delete by subject.
CREATE INDEX MarkMaster_Student ON MarkMaster (StudentCode, AcademicYearCode);

CREATE INDEX MarkMaster_ClassDivisionSubject ON MarkMaster (ClassCode, DivisionCode, SubjectCode);

CREATE INDEX MarkMaster_Subject ON MarkMaster (SubjectCode);

-- Status is the band's serial number within its setup. UserCode stays NULL
-- on rows written by the setup screen.
CREATE TABLE RankMaster (
    AcademicYearCode    INTEGER NOT NULL REFERENCES AcademicYearSetup (AcademicYearCode),
    ExamCode            INTEGER NOT NULL REFERENCES ExamMaster (ExamCode),
    ClassCode           INTEGER NOT NULL,
    DivisionCode        INTEGER NOT NULL,
    TotalAverage        NUMERIC(10,2) NOT NULL,
    SubjectAverage      NUMERIC(10,2) NOT NULL,
    Grade               VARCHAR(2) NOT NULL,
    Status              INTEGER NOT NULL,
    UserCode            INTEGER,
    PRIMARY KEY (AcademicYearCode, ExamCode, ClassCode, DivisionCode, Status),
    FOREIGN KEY (ClassCode, DivisionCode) REFERENCES ClassDivisionDetails (ClassCode, DivisionCode)
);

-- The stored rank list, permanent despite its name. It carries no foreign
-- keys: its rows are results that only a new rank list replaces and no screen
-- can delete, so a key here would keep a student, exam, class, division or
-- year from ever being deleted. Rank 999999999 marks an unranked student.
CREATE TABLE TempRankTotal (
    StudentCode         INTEGER NOT NULL,
    AcademicYearCode    INTEGER NOT NULL,
    ExamCode            INTEGER NOT NULL,
    ClassCode           INTEGER NOT NULL,
    DivisionCode        INTEGER NOT NULL,
    Total               NUMERIC(10,2),
    Average             NUMERIC(10,2),
    Rank                INTEGER,
    Grade               VARCHAR(2),
    PRIMARY KEY (AcademicYearCode, ExamCode, ClassCode, DivisionCode, StudentCode)
);

-- Users and rights ---------------------------------------------------------

CREATE TABLE UserMaster (
    UserCode        INTEGER NOT NULL PRIMARY KEY,
    UserName        VARCHAR(50) NOT NULL,
    EntryUserCode   INTEGER
);

CREATE UNIQUE INDEX UserMaster_UserName ON UserMaster (upper(UserName));

-- One login per user. A user with a login cannot be deleted. The login ID is
-- unique without regard to case, as the login compares it. Password holds the
-- Argon2id hash string of the upper-cased password (up to 127 characters),
-- never the password itself. Ships empty: no row means a new installation.
CREATE TABLE UserPrivilegeMaster (
    UserCode        INTEGER NOT NULL PRIMARY KEY REFERENCES UserMaster (UserCode),
    LoginId         VARCHAR(15) NOT NULL,
    Password        VARCHAR(128) NOT NULL,
    Block           VARCHAR(1) NOT NULL,
    EntryUserCode   INTEGER,
    Days            INTEGER NOT NULL
);

CREATE UNIQUE INDEX UserPrivilegeMaster_LoginId ON UserPrivilegeMaster (upper(LoginId));

-- One row per granted right. Rights belong to a login: the save deletes the
-- rights before the login, and the copy writes only to a user with a login.
CREATE TABLE UserPrivilegeDetails (
    FormName    VARCHAR(30) NOT NULL,
    ButtonName  VARCHAR(1) NOT NULL,
    UserCode    INTEGER NOT NULL REFERENCES UserPrivilegeMaster (UserCode),
    PRIMARY KEY (UserCode, FormName, ButtonName)
);

-- Marks a file as a Scorelens main database: a restore accepts only a file
-- that holds this table.
CREATE TABLE MRCODE (
    MRCode  INTEGER NOT NULL PRIMARY KEY
);

-- Shipped rows ---------------------------------------------------------------

INSERT INTO StateMaster (StateCode, StateName, UserCode) VALUES (0, '', 0);

INSERT INTO CityMaster (CityCode, StateCode, CityName, UserCode) VALUES (0, 0, '', 0);

INSERT INTO BloodGroupMaster (BloodGroupCode, BloodGroupName, UserCode) VALUES (0, '', 0);

INSERT INTO TeacherMaster (TeacherCode, SalutationCode, TeacherName, TeacherShortName, DOB,
        MaritalStatus, WeddingDate, JoiningDate, FHName, Address1, Address2, CityCode, PinCode,
        Telephone, BloodGroupCode, Qualification, UserCode)
    VALUES (0, NULL, '', '', NULL, '', NULL, NULL, '', '', '', 0, '', '', 0, '', 0);

-- Short names as the "MMM" date format writes them in English.
INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (1, 'Jan', 1);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (2, 'Feb', 2);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (3, 'Mar', 3);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (4, 'Apr', 4);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (5, 'May', 5);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (6, 'Jun', 6);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (7, 'Jul', 7);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (8, 'Aug', 8);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (9, 'Sep', 9);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (10, 'Oct', 10);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (11, 'Nov', 11);

INSERT INTO MonthMaster (MonthSlNo, MonthShortName, MonthCode) VALUES (12, 'Dec', 12);

INSERT INTO Options (PromptOnExit, AutoAdmissionNo, DateOfBirthSetting, GenderOption, FractionMarks, RoundedMarks)
    VALUES ('N', 'N', NULL, '', 'N', 'N');

INSERT INTO MRCODE (MRCode) VALUES (1);
