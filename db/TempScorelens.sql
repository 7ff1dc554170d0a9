-- TempScorelens.db: the scratch database.
--
-- Only the per-user options table is shipped. The working tables of the rank
-- list and the charts (TempTotal, TempRankCalculation, TempChartReport) are
-- created and dropped at run time.

-- One row per user who saved the options: that user's choice for the exit
-- question. UserCode is 0 while no login exists. Inserted by position.
CREATE TABLE Options (
    Options     VARCHAR(1),
    UserCode    INTEGER NOT NULL PRIMARY KEY
);
