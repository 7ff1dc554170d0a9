-- BackupRestoreDetails.db: the log of backups and restores of the main
-- database. Written without a transaction, rows inserted and read by position.
-- Codes are the largest code plus one.

CREATE TABLE BackupDatabase (
    BackupCode  INTEGER NOT NULL PRIMARY KEY,
    BackupPath  VARCHAR(300) NOT NULL,
    BackupDate  DATE NOT NULL
);

CREATE TABLE RestoreDatabase (
    RestoreCode INTEGER NOT NULL PRIMARY KEY,
    RestorePath VARCHAR(300) NOT NULL,
    RestoreDate DATE NOT NULL
);
