-- Starting rows of a new database.

-- Institution data and settings (rows 1 to 27). Row 5 Valu2 (administrator
-- password) is written by the program.
INSERT INTO info (SNO, Des, Des2, Valu2) VALUES (1, 'Logo', 'Top Margin', '600');
INSERT INTO info (SNO, Des, CHK, Des2, Valu2) VALUES (2, 'Name', 0, 'Bottom Margin', '600');
INSERT INTO info (SNO, Des, CHK, Des2, Valu2) VALUES (3, 'Head Name', 0, 'SMS of Fee Receipt', '0');
INSERT INTO info (SNO, Des, CHK, Des2, Valu2) VALUES (4, 'Inst Contact:', 0, 'SMS of Fee Attendance', '0');
INSERT INTO info (SNO, Des, CHK, Des2) VALUES (5, 'Head Contact', 0, 'ADP');
INSERT INTO info (SNO, Des, CHK, Des2, Valu2) VALUES (6, 'Address', 0, 'HTML Space for Fee Rem', '0');
INSERT INTO info (SNO, Des, CHK, Des2, Valu2) VALUES (7, 'Type', 0, 'Attendance From', '01-Apr-2018');
INSERT INTO info (SNO, Des, Des2, Valu2) VALUES (8, 'Website', 'Attendance To', '01-Sep-2018');
INSERT INTO info (SNO, Des, Des2, Valu2) VALUES (9, 'email', 'Bank Acc #', '00000-00000000-00');
INSERT INTO info (SNO, Des, Des2, Valu2) VALUES (10, ' ', 'Late Fee Fine', '0');
INSERT INTO info (SNO, Des, Des2, Valu2) VALUES (11, ' ', 'HTML Spacing for DMC', '3');
INSERT INTO info (SNO, Des, Valu2) VALUES (12, ' ', '0');
INSERT INTO info (SNO, Des, Valu2) VALUES (13, ' ', '0');
INSERT INTO info (SNO, Des, Valu2) VALUES (14, ' ', '0');
INSERT INTO info (SNO, Des, Valu2) VALUES (15, ' ', '0');
INSERT INTO info (SNO, Des, Valu2) VALUES (16, ' ', '0');
INSERT INTO info (SNO, Des, Valu, Valu2) VALUES (17, 'IDCard', '2', '0');
INSERT INTO info (SNO, Des, Valu2) VALUES (18, ' ', '0');
INSERT INTO info (SNO, Des, Des2, Valu2) VALUES (19, ' ', 'HTML Space for DMC', '0');
INSERT INTO info (SNO, Des, Valu, CHK, Des2, Valu2) VALUES (20, ' ', NULL, 0, 'Report Heading', 'Final Term Exam');
INSERT INTO info (SNO, Valu, Des2, Valu2) VALUES (21, '0', 'HTML Space for Datesheet', '4');
INSERT INTO info (SNO, Valu) VALUES (22, '0');
INSERT INTO info (SNO, Valu) VALUES (23, 'Sunday');
INSERT INTO info (SNO, Des, Valu, Valu2) VALUES (24, 'Passing Perc', '33', '0');
INSERT INTO info (SNO, Des, Valu) VALUES (25, 'Update V', '123');
INSERT INTO info (SNO, Des, Valu, Valu2) VALUES (26, 'Data File 1', NULL, '0');
INSERT INTO info (SNO, Des, Valu, Valu2) VALUES (27, 'Data File 2', NULL, '..');

-- The student group of every new student.
INSERT INTO STGroup (GID, GroupName) VALUES (0, 'General');

-- The first education level.
INSERT INTO ELevels (ELID, LevelName) VALUES (1, 'Primary Level');

-- Tuition discount in percent for the first to tenth child of a family.
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (1, 0);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (2, 20);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (3, 20);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (4, 20);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (5, 20);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (6, 0);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (7, 0);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (8, 0);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (9, 0);
INSERT INTO SiblingDisc (SNO, DRatio) VALUES (10, 0);

-- The general group of the contact list.
INSERT INTO PersonGroup (GID, GroupName) VALUES (0, 'General');
