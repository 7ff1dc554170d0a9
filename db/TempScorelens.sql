-- TempScorelens.db: the scratch database.
--
-- Only the per-user options table is shipped; this file is shared by every
-- workstation on the program folder. The working tables of the rank list and
-- the charts (TempTotal, TempRankCalculation, TempChartReport) are never made
-- here: each running copy makes them in a scratch database of its own, in
-- memory, to which this file is attached (as "shared").

-- One row per user who saved the options: that user's choice for the exit
-- question. UserCode is 0 while no login exists. Inserted by position.
CREATE TABLE Options (
    Options     VARCHAR(1),
    UserCode    INTEGER NOT NULL PRIMARY KEY
);
