-- Scorelenshelp.db: the help texts, one row per help topic.
--
-- The help tree is built by reading the rows in Scrno order and starting a new
-- heading whenever GroupName changes, so the rows of one heading must have
-- consecutive topic numbers. Screen names serve as keys of the tree: they are
-- unique and differ from every heading. There is no topic 36.

CREATE TABLE ScorelensDetails (
    Scrno       INTEGER NOT NULL PRIMARY KEY,
    ScreenName  TEXT NOT NULL UNIQUE,
    Details     TEXT NOT NULL,
    GroupName   TEXT NOT NULL
);

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (1, 'State Master',
'Keeps the list of states to which the cities belong. Press New, type the state name and press Save. To change or delete a state, pick it in the list, answer Yes and press Edit or Delete. The search box narrows the list to the states whose name contains the typed text. A state that a city still uses cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (2, 'City Master',
'Keeps the cities of each state. Press New, choose the state, type the city name and press Save. The + button beside the state list opens the State Master. A city name must be unique within its state, and choosing a state shows only the cities of that state. A city that the school, a teacher or a student uses cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (3, 'School Setup',
'Records the name, address, city and PIN code of the school and the month in which each academic year starts. On a first run press New, fill in every field marked with a star and press Save. Later, press Edit to change the details. The start month decides the first and last day of every academic year and can no longer be changed once an academic year exists.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (4, 'Class & Section Details',
'Keeps the classes of the school with their divisions. Enter each class with its number of divisions and its class order, where order 1 is the highest class, so enter the highest class first. The division grid shows the divisions of the selected class with the names A, B and so on, which you may change. Save stores all classes at once. A class or division that is already in use is kept and named in a message.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (5, 'Exam Name Master',
'Keeps the exams with their name and exam order. The exam order is a whole number above 0 that decides the order in which the exams are listed on every screen. No two exams may share a name or an order. An exam that has marks or grade bands cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (6, 'Subject Master',
'Keeps the subjects with a full name and a short name of up to six letters. The short name heads the subject columns of the reports, so it holds letters only and must be unique. A subject that is allotted to a class or has marks cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (7, 'Blood Group Master',
'Keeps the blood groups offered for teachers and students, for example A+ or O-. Press New, type the blood group and press Save. A blood group that a teacher or a student uses cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (8, 'Salutation Master',
'Keeps the titles written before the names of teachers, such as Mr or Mrs. Press New, type a salutation of up to five characters and press Save. A salutation that a teacher uses cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (9, 'Teacher Master',
'Keeps the record of each teacher: salutation, name, a unique short name of up to three characters, address, dates of birth, wedding and joining, blood group and qualification. Press New, fill in at least the salutation, the name and the short name, and press Save. To change or delete a teacher, press Search, find the teacher by name or city and pick the row. A joining or wedding date must be later than the date of birth.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (10, 'Student Master',
'Registers the students with their admission numbers and personal details. Press New, fill in the fields marked with a star and press Save. Admission numbers are generated or typed as set in the Options screen, where the date of birth limit and the gender option must be set before the first student. Press Search to bring back a student for editing or deleting. A student who is placed in a class or has marks cannot be deleted.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (11, 'Student Admission Entry',
'Places a newly registered student in a class and division of the current academic year. Press New, choose the admission number, the class and the division, and press Save. Press Search to find an existing placement and change or delete it. Once the student has marks in the year, the placement can no longer be changed.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (12, 'Student Relieving Entry',
'Records that a student has left the school: the relieving date, the reason and the number and date of the transfer certificate. Press New, enter or search the admission number, fill in the details and press Save. Only a student placed in the current academic year and not yet promoted can be relieved. Press Search to change or delete an existing entry.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (13, 'Academic Year Setup',
'Creates the academic years of the school and marks the active one. Press New, type the first calendar year, choose whether the year is active and press Save. The first and last day follow from the start month of the school. Years are added only after the last one, only the last year can be deleted, and one year must be active before you can leave the screen.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (14, 'Academic Year Change',
'Switches the academic year in which you work until the program is closed. Type the first calendar year of an existing academic year and press Save. Nothing is stored, so the next start of the program opens the active year again. The screen opens only while no other screen is open.',
'Masters');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (15, 'Classwise Subject - Teacher - Mark Entry',
'Sets, for a class and division of the current academic year, the subjects taught with their teacher, maximum mark, maximum allowed mark, whether they count for rank and their order. Choose the class and division, press New or Edit, fill in the grid row by row and press Save. For a subject that already has marks only Maximum Allowed and Taken For Rank can be changed, and the allotment cannot be deleted once marks are entered.',
'Transactions');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (16, 'Classwise Subject - Teacher - Mark Entry - Copy',
'Copies the subject allotment of a class and division of the current academic year to another class and division, in the same or the next academic year. Press New, choose the From side and the To side, press Copy to see the rows and Save to store them. The copy replaces any allotment the target already had.',
'Transactions');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (17, 'Classwise Rank - Grade Setup',
'Sets the grade bands of a class and division for one exam of the current academic year. For each band enter the lowest total average, the lowest subject mark and the grade, from the highest band down, ending with a band of 0 and 0 that every student reaches. Press Save to store the bands. Once marks are entered for that exam and division, the bands can be viewed but not changed.',
'Transactions');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (18, 'Classwise Rank - Grade Setup - Copy',
'Copies the grade bands of a class, division and exam to other divisions in the current or the next academic year. Press New, choose the source, then the target year, exam and class, tick the target divisions, press Copy and then Save. Divisions that already have bands for that exam are marked and cannot be ticked.',
'Transactions');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (19, 'Classwise Mark Entry',
'Enters the marks of one exam for a class and division of the current academic year, either by subject for all students or by student for all subjects. Choose the mode, the exam, the class, the division and the subject or student, then type each mark and choose Present or Absent. A mark may not exceed the maximum allowed mark of the subject, and an absent student has the mark 0. Press Save to store the marks, or pick marks already entered to edit or delete them.',
'Transactions');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (20, 'Promotion Entry',
'Moves the students of a class and division of the current academic year into the next academic year, promoted to the next higher class or retained in the same class. Press New, choose Promote or Retain and the From and To class and division, move the students to the To list and press Save. The next academic year must exist in Academic Year Setup, and only one workstation at a time can use this screen.',
'Transactions');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (21, 'Rank List Preparation',
'Prepares the rank list of a class for one exam over one or more of its divisions. Choose the exam, the class and the divisions, decide whether a repeated rank skips the next one, and press Click Here To Proceed. The list can be shown in rank, alphabetic, admission number or grade order, and Total Details shows the grade summary. Save stores the list for the rank cards and Export sends it to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (22, 'Rank Card Printing',
'Builds the rank cards of chosen students of a class and division for one or more exams. Tick the exams, choose the class and division, tick the students and press View. Each card shows the marks of every exam with the total, average, rank and grade stored by the rank list. Export sends the cards to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (23, 'Subject Average Based On Class - Division',
'Compares the divisions of a class in one exam. Choose the exam and the class, tick the divisions and subjects and press View. Each value is the average mark of the present students in that subject as a percentage of the maximum mark. Chart draws the result and Export sends it to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (24, 'Subject Average Based On Exam(s)',
'Shows, for a class and division of the current academic year, the average mark of each chosen subject in each chosen exam. Tick the exams, choose the class and division, tick the subjects and press View. Only the marks of students who were present are averaged. Chart draws the result and Export sends it to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (25, 'Student Marks Based On Exam(s)',
'Shows the marks of one student in the chosen subjects for each chosen exam of the current academic year, with a Total Average row. Choose the class, division and student, tick the exams and subjects and press View. Chart draws the marks and Export sends them to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (26, 'Subject Marks Based On Academic Year(s)',
'Compares the marks of one student in one exam across the academic years in which the student was placed in a class. Choose the current class, division and student, tick the academic years, choose the exam, tick the subjects and press View. Chart draws the result and Export sends it to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (27, 'List Of Students Below Class Average',
'Lists the students of a class whose marks in the chosen subjects of one exam lie below the class average or below a value you type. Choose the exam, the class and the divisions, tick the subjects, choose the reference and whether you want a summary per subject or the details of each student, and press Click Here To Proceed. Export sends the result to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (28, 'List Of Students Above Class Average',
'Lists the students of a class whose marks in the chosen subjects of one exam lie above the class average or above a value you type. Choose the exam, the class and the divisions, tick the subjects, choose the reference and whether you want a summary per subject or the details of each student, and press Click Here To Proceed. Print writes the summary and the details as text files and opens them, and Export sends the result to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (29, 'Class List',
'Lists the students placed in a class and one or more of its divisions in the current academic year. Choose the class, tick the divisions and choose whether the list follows the admission number or the name. Export sends the list to Excel.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (30, 'Classwise Subject - Teacher - Mark Report',
'Shows the subject allotment of the current academic year for every class, for one class or for one class and division: each subject with its teacher, maximum mark, maximum allowed mark, rank flag and order. Export sends it to Excel with a heading per class and division and the total of the maximum marks of the subjects taken for rank.',
'Reports');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (31, 'Application Date Setup',
'Keeps the calendar of working days of the current academic year. Add One Day opens the day after the last opened day, and Delete Last Day withdraws the last one. The last opened day becomes the application date shown in the status bar. The screen opens only while no other screen is open, and on one workstation at a time.',
'Utilities');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (32, 'Application Date Change',
'Lets you work on an earlier opened day of the current academic year. Choose a day within the number of days your login allows and press Save. The new application date is shown in the status bar and lasts until the program is closed. The screen opens only while no other screen is open.',
'Utilities');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (33, 'User Master',
'Keeps the names of the people who use the program. Press New, type the user name and press Save. Logins and rights are given to these users in User Privileges. A user who has a login cannot be deleted.',
'Utilities');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (34, 'User Privileges',
'Gives a user a login ID and password, a blocked flag, the number of days back the user may work, and the rights to each screen and button. Press New, choose the user, fill in the login, tick the rights in the tree and press Save. At least one unblocked user must keep the right to use this screen. The copy area gives one user all the rights of another.',
'Utilities');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (35, 'Database Backup / Database Restore',
'Copies the main database to a file of your choice, or restores such a copy over it. Choose Backup or Restore, give the file path and press the button. A restore replaces all current data, cannot be undone and accepts only a Scorelens database file. Details shows the log of earlier backups and restores.',
'Utilities');

INSERT INTO ScorelensDetails (Scrno, ScreenName, Details, GroupName) VALUES (37, 'Options',
'Sets the options of the whole program: whether screens ask before they close, whether admission numbers are generated, the latest date of birth and the gender of new students, and whether reports show marks with fractions or rounded. Change the settings and press Save. Students cannot be saved until the date of birth limit and the gender option are set here.',
'Utilities');
