-- Views in creation order: a view comes after the views it reads.
-- Each block is the SELECT of one view; the installer drops and recreates it.
-- Class and section come from the student's present class and section,
-- except where the rows keep their own: withdrawals, attendance, messages,
-- examination results and the last fee record.

-- view QstdSMS
SELECT StdSMS.SMID,
       CASE StdSMS.Typ
            WHEN 0 THEN 'Custom'
            WHEN 1 THEN 'Balance'
            WHEN 2 THEN 'Basic'
            WHEN 3 THEN 'Results'
            WHEN 4 THEN 'Home Work'
            WHEN 5 THEN 'Attendance'
            WHEN 6 THEN 'Assessment'
            ELSE 'Other' END AS Typ,
       LENGTH(COALESCE(StdSMS.TxtMain, '') || COALESCE(StdSMS.TxtSup, '')) AS SMSLen,
       StdSMS.Dat,
       COALESCE(Classes.Name, 'All') AS Clas,
       COALESCE(Sect.NAME, 'All') AS Sec,
       COUNT(*) AS Remaining
FROM StdSMSDet
INNER JOIN StdSMS ON StdSMS.SMID = StdSMSDet.SMID
LEFT JOIN Classes ON Classes.ClassID = StdSMS.ClassID
LEFT JOIN Sect ON Sect.SecID = StdSMS.SecID
WHERE StdSMSDet.smsDone = 0
GROUP BY StdSMS.SMID, StdSMS.Typ, StdSMS.TxtMain, StdSMS.TxtSup, StdSMS.Dat,
         Classes.Name, Sect.NAME

-- view QStaffSMS
SELECT EmpSMS.SMID,
       EmpSMS.Dat,
       COALESCE(StaffCateg.CategName, 'All') AS Categ,
       LENGTH(COALESCE(EmpSMS.TxtMain, '')) AS SMSLen,
       COALESCE(Designations.Designation, 'All') AS Desg,
       COUNT(*) AS Remaining
FROM EmpSMSDet
INNER JOIN EmpSMS ON EmpSMS.SMID = EmpSMSDet.SMID
LEFT JOIN Designations ON Designations.DgID = EmpSMS.DgID
LEFT JOIN StaffCateg ON StaffCateg.CID = EmpSMS.CID
WHERE EmpSMSDet.smsDone = 0
GROUP BY EmpSMS.SMID, EmpSMS.Dat, StaffCateg.CategName, EmpSMS.TxtMain,
         Designations.Designation

-- view QStaff
SELECT Emp.EID, Emp.Name, Emp.Gender, Emp.BPS, Designations.Designation,
       StaffCateg.CID, Designations.DgID, StaffCateg.CategName, Emp.FName,
       Emp.NIC, Emp.DoB, Emp.DOA, Emp.PhNo, Emp.Address, Emp.Academic,
       Emp.Prof, Emp.ACT AS Act,
       MonthSalary.Mont, MonthSalary.MonthNo, MonthSalary.SchSession,
       MonthSalary.GPay, MonthSalary.Dys, MonthSalary.Pay, MonthSalary.PrevC,
       MonthSalary.Pother, MonthSalary.DAdv, MonthSalary.DOP,
       MonthSalary.Dother, MonthSalary.DSec, MonthSalary.Total,
       MonthSalary.PrevT, MonthSalary.Paid, MonthSalary.Bal, MonthSalary.SNO
FROM MonthSalary
INNER JOIN Emp ON Emp.EID = MonthSalary.EID
INNER JOIN Designations ON Designations.DgID = Emp.DgID
INNER JOIN StaffCateg ON StaffCateg.CID = Emp.CID

-- view QStdSMSDet
SELECT StdSMS.SMID, StdSMS.Typ, StdSMSDet.Dat, StdSMSDet.STID,
       StdSMSDet.Name,
       COALESCE(Classes.Name, 'All') AS ClassName,
       COALESCE(Sect.NAME, 'All') AS SecName,
       StdSMSDet.CellNo, StdSMSDet.TxtMain, StdSMSDet.smsDone,
       StdSMSDet.ClassID, StdSMSDet.SecID, StdSMSDet.Valu,
       Student.FName, StdSMS.TxtSup, StdSMS.Dat AS FDate
FROM StdSMS
INNER JOIN StdSMSDet ON StdSMSDet.SMID = StdSMS.SMID
LEFT JOIN Student ON Student.STID = StdSMSDet.STID
LEFT JOIN Sect ON Sect.SecID = StdSMSDet.SecID
LEFT JOIN Classes ON Classes.ClassID = StdSMSDet.ClassID

-- view DatewiseFee
SELECT MonthFee.Mont, MonthFee.Dat, Student.STID AS StID, Student.Name,
       Student.ClassID, Student.SecID, MonthFee.GTotal, MonthFee.Rec,
       MonthFee.Bal
FROM Student
INNER JOIN MonthFee ON MonthFee.STID = Student.STID

-- view Exam1
SELECT StdExam.EXID, StdExam.STID, StdExam.RollNo, StdExam.ClassID,
       StdExam.SecID, StdExam.SchSession, StdExam.SBID, StdExam.Subject,
       StdExam.Mtotal, StdExam.MObt, StdExam.PrExist, StdExam.MPass,
       StdExam.PMTotal, StdExam.PMObt, StdExam.PMPass, StdExam.GMTotal,
       StdExam.GMObt, StdExam.inWords, Exams.Exam
FROM StdExam
INNER JOIN Exams ON Exams.EXID = StdExam.EXID
                AND Exams.SchSession = StdExam.SchSession
WHERE StdExam.EXID = 1

-- view Exam2
SELECT StdExam.EXID, StdExam.STID, StdExam.RollNo, StdExam.ClassID,
       StdExam.SecID, StdExam.SchSession, StdExam.SBID, StdExam.Subject,
       StdExam.Mtotal, StdExam.MObt, StdExam.MPass, StdExam.PrExist,
       StdExam.PMTotal, StdExam.PMObt, StdExam.PMPass, StdExam.GMTotal,
       StdExam.GMObt, StdExam.inWords, Exams.Exam
FROM StdExam
INNER JOIN Exams ON Exams.EXID = StdExam.EXID
                AND Exams.SchSession = StdExam.SchSession
WHERE StdExam.EXID = 2

-- view Exam3
SELECT StdExam.EXID, StdExam.STID, StdExam.RollNo, StdExam.ClassID,
       StdExam.SecID, StdExam.SchSession, StdExam.SBID, StdExam.Subject,
       StdExam.Mtotal, StdExam.MObt, StdExam.MPass, StdExam.PrExist,
       StdExam.PMTotal, StdExam.PMObt, StdExam.PMPass, StdExam.GMTotal,
       StdExam.GMObt, StdExam.inWords, Exams.Exam
FROM StdExam
INNER JOIN Exams ON Exams.EXID = StdExam.EXID
                AND Exams.SchSession = StdExam.SchSession
WHERE StdExam.EXID = 3

-- view ExamJoint
-- Keyed by the first examination; the later ones are optional. The
-- practical flag of all three is the first examination's.
SELECT Exam1.STID, Exam1.RollNo, Exam1.ClassID, Exam1.SecID, Exam1.SchSession,
       Exam1.Subject AS SubE1, Exam1.Mtotal AS MtotalE1, Exam1.MObt AS MObtE1,
       Exam1.PrExist AS PrExistE1, Exam1.PMTotal AS PMtotalE1,
       Exam1.PMObt AS PMObtE1, Exam1.GMTotal AS GMtotalE1,
       Exam1.GMObt AS GMObtE1, Exam1.inWords AS inWordsE1, Exam1.Exam AS ExamE1,
       Exam2.Subject AS SubE2, Exam2.Mtotal AS MtotalE2, Exam2.MObt AS MObtE2,
       Exam1.PrExist AS PrExistE2, Exam2.PMTotal AS PMtotalE2,
       Exam2.PMObt AS PMObtE2, Exam2.GMTotal AS GMtotalE2,
       Exam2.GMObt AS GMObtE2, Exam2.inWords AS inWordsE2, Exam2.Exam AS ExamE2,
       Exam3.Subject AS SubE3, Exam3.Mtotal AS MtotalE3, Exam3.MObt AS MObtE3,
       Exam1.PrExist AS PrExistE3, Exam3.PMTotal AS PMtotalE3,
       Exam3.PMObt AS PMObtE3, Exam3.GMTotal AS GMtotalE3,
       Exam3.GMObt AS GMObtE3, Exam3.inWords AS inWordsE3, Exam3.Exam AS ExamE3
FROM Exam1
LEFT JOIN Exam2 ON Exam2.ClassID = Exam1.ClassID
               AND Exam2.SchSession = Exam1.SchSession
               AND Exam2.STID = Exam1.STID
               AND Exam2.SBID = Exam1.SBID
LEFT JOIN Exam3 ON Exam3.ClassID = Exam2.ClassID
               AND Exam3.SchSession = Exam2.SchSession
               AND Exam3.STID = Exam2.STID
               AND Exam3.SBID = Exam2.SBID

-- view ExClassSubj
-- Every active student with every subject of his class and every active
-- examination of the subject's session: the grid of mark rows to create.
SELECT Classes.ClassID, Subjects.SBID, Subjects.Subject, Subjects.ShortName,
       Subjects.MTotal, Subjects.MPass, Subjects.PrExist, Subjects.PMTotal,
       Subjects.PMPass, Subjects.SchSession, Student.STID AS StID,
       Student.Name, Student.Gender, Student.ACT, Classes.Name AS ClassName,
       Exams.EXID, Exams.Act AS ActEx, Student.SecID, Student.RollNo
FROM Classes
INNER JOIN Subjects ON Subjects.ClassID = Classes.ClassID
INNER JOIN Sect ON Sect.ClassID = Classes.ClassID
INNER JOIN Student ON Student.SecID = Sect.SecID
                  AND Student.ClassID = Classes.ClassID
INNER JOIN Exams ON Exams.SchSession = Subjects.SchSession
WHERE Student.ACT = 1 AND Exams.Act = 1

-- view FeeReminder
SELECT Student.Name, Student.FName, Student.RegNo, MonthFee.FRecpt,
       Classes.Name || '-' || Sect.NAME AS Clas,
       MonthFee.Prev, MonthFee.RegF, MonthFee.PromotF, MonthFee.HostelFee,
       MonthFee.ExamF, MonthFee.SecurityF,
       COALESCE(MonthFee.Prev, 0) + COALESCE(MonthFee.RegF, 0)
         + COALESCE(MonthFee.PromotF, 0) + COALESCE(MonthFee.HostelFee, 0)
         + COALESCE(MonthFee.ExamF, 0) + COALESCE(MonthFee.SecurityF, 0) AS Tot1,
       MonthFee.TutionF, MonthFee.StatF, MonthFee.SportF, MonthFee.CompF,
       MonthFee.TransF,
       COALESCE(MonthFee.EventF, 0) + COALESCE(MonthFee.OtherF, 0)
         - COALESCE(MonthFee.Disc, 0) + COALESCE(MonthFee.Fine, 0)
         + COALESCE(MonthFee.LtFine, 0) AS Misc,
       COALESCE(MonthFee.TutionF, 0) + COALESCE(MonthFee.StatF, 0)
         + COALESCE(MonthFee.SportF, 0) + COALESCE(MonthFee.CompF, 0)
         + COALESCE(MonthFee.TransF, 0) + COALESCE(MonthFee.EventF, 0)
         + COALESCE(MonthFee.OtherF, 0) - COALESCE(MonthFee.Disc, 0)
         + COALESCE(MonthFee.Fine, 0) + COALESCE(MonthFee.LtFine, 0) AS Tot2,
       MonthFee.Bal, MonthFee.Rec, MonthFee.Mont, Student.STID AS StID,
       Student.ClassID, Student.SecID
FROM MonthFee
INNER JOIN Student ON Student.STID = MonthFee.STID
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID

-- view QClassStdNo
SELECT ClassID, EXID, SchSession, COUNT(RollNo) AS ClassStdNo
FROM StdExamSummary
GROUP BY ClassID, EXID, SchSession

-- view QConcessionDet
SELECT Student.STID, Student.Name, Student.ClassID, Student.SecID,
       Classes.Name AS ClassName, Sect.NAME AS SecName, MonthFee.Mont,
       MonthFee.TutionCT, MonthFee.RegFCT, MonthFee.PromotCT, MonthFee.ExamCT,
       MonthFee.CompCT, MonthFee.EventCT, MonthFee.HostelAdCT,
       MonthFee.HostelCT, MonthFee.HostelPCT, MonthFee.OtherCT,
       MonthFee.TransCT, MonthFee.SchSession, Student.ACT AS act
FROM MonthFee
INNER JOIN Student ON Student.STID = MonthFee.STID
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
WHERE MonthFee.TutionCT > 0 OR MonthFee.RegFCT > 0 OR MonthFee.PromotCT > 0
   OR MonthFee.ExamCT > 0 OR MonthFee.CompCT > 0 OR MonthFee.EventCT > 0
   OR MonthFee.HostelAdCT > 0 OR MonthFee.HostelCT > 0
   OR MonthFee.HostelPCT > 0 OR MonthFee.OtherCT > 0 OR MonthFee.TransCT > 0

-- view QSecStdNo
SELECT SecID, ClassID, EXID, SchSession, COUNT(RollNo) AS SecStdNo
FROM StdExamSummary
GROUP BY SecID, ClassID, EXID, SchSession

-- view QDMCMain
-- One row per student and examination; the join to the mark rows keeps
-- students that have marks, DISTINCT folds the subjects away.
SELECT DISTINCT
       StdExamSummary.STID AS StID, StdExamSummary.RollNo, StdExamSummary.EXID,
       StdExamSummary.SchSession, StdExamSummary.ClassID, StdExamSummary.SecID,
       Student.Name, Student.FName,
       Classes.Name || ' ( ' || Sect.NAME || ' ) ' AS ClassName,
       StdExamSummary.Mtotal, StdExamSummary.MObt, StdExamSummary.inWords,
       StdExamSummary.Percentage, StdExamSummary.PinSec, QSecStdNo.SecStdNo,
       StdExamSummary.PinClass, QClassStdNo.ClassStdNo, StdExamSummary.PinSch,
       StdExamSummary.Result, StdExamSummary.Remarks, StdExamSummary.Grade,
       StdExamSummary.PMTotal, StdExamSummary.PMObt, StdExamSummary.GMTotal,
       StdExamSummary.GMObt
FROM StdExamSummary
INNER JOIN StdExam ON StdExam.STID = StdExamSummary.STID
                  AND StdExam.EXID = StdExamSummary.EXID
                  AND StdExam.SchSession = StdExamSummary.SchSession
INNER JOIN Student ON Student.STID = StdExamSummary.STID
INNER JOIN QSecStdNo ON QSecStdNo.SecID = StdExamSummary.SecID
                    AND QSecStdNo.ClassID = StdExamSummary.ClassID
                    AND QSecStdNo.EXID = StdExamSummary.EXID
                    AND QSecStdNo.SchSession = StdExamSummary.SchSession
INNER JOIN QClassStdNo ON QClassStdNo.ClassID = StdExamSummary.ClassID
                      AND QClassStdNo.EXID = StdExamSummary.EXID
                      AND QClassStdNo.SchSession = StdExamSummary.SchSession
INNER JOIN Sect ON Sect.SecID = StdExamSummary.SecID
INNER JOIN Classes ON Classes.ClassID = StdExamSummary.ClassID

-- view QFeeReceipt
SELECT MonthFee.FRecpt, MonthFee.Mont, Student.RegNo, MonthFee.Dat,
       Student.Name || '   S/D/O  ' || Student.FName AS SName,
       Classes.Name || '   ' || Sect.NAME AS CName,
       MonthFee.Prev, MonthFee.Total, MonthFee.GTotal, MonthFee.Rec,
       MonthFee.Bal, Student.ACT AS act, Student.STID AS StID
FROM Student
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
INNER JOIN MonthFee ON MonthFee.STID = Student.STID

-- view QFeeReg
SELECT Student.STID AS StID, MonthFee.Mont, MonthFee.Prev, MonthFee.RegF,
       MonthFee.PromotF, MonthFee.TutionF, MonthFee.HostelFee,
       MonthFee.TransF, MonthFee.SecurityF, MonthFee.ExamF,
       COALESCE(MonthFee.SportF, 0) + COALESCE(MonthFee.EventF, 0)
         + COALESCE(MonthFee.CompF, 0) + COALESCE(MonthFee.StatF, 0)
         + COALESCE(MonthFee.OtherF, 0) - COALESCE(MonthFee.Disc, 0)
         + COALESCE(MonthFee.Fine, 0) + COALESCE(MonthFee.LtFine, 0) AS Misc,
       MonthFee.GTotal AS Gtotal, MonthFee.Rec, MonthFee.RecDate,
       MonthFee.FRecpt, MonthFee.Bal, MonthFee.SchSession, MonthFee.MonthNo
FROM Student
INNER JOIN MonthFee ON MonthFee.STID = Student.STID

-- view QStaff2
SELECT Emp.EID, Emp.Name, Emp.Gender, Emp.BPS, Designations.Designation,
       StaffCateg.CID, Designations.DgID, StaffCateg.CategName, Emp.FName,
       Emp.NIC, Emp.DoB, Emp.DOA, Emp.PhNo, Emp.Address, Emp.Academic,
       Emp.Prof, Emp.ACT, Emp.SMSContact
FROM Emp
INNER JOIN Designations ON Designations.DgID = Emp.DgID
INNER JOIN StaffCateg ON StaffCateg.CID = Emp.CID

-- view QFeeReceipt2
SELECT MonthFee.FRecpt, MonthFee.Mont, Student.RegNo, MonthFee.Dat,
       Student.Name || '   S/D/O  ' || Student.FName AS SName,
       Classes.Name || '   ' || Sect.NAME AS CName,
       MonthFee.Prev, MonthFee.Total, MonthFee.GTotal, MonthFee.Rec,
       MonthFee.Bal, Student.ACT AS act, Student.STID AS StID,
       Student.Name, Student.FName, Student.CellNo, Student.Contact,
       Student.Address, Classes.Name AS ClassName, Sect.NAME AS SecName,
       Student.SecID, Student.ClassID
FROM Student
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
INNER JOIN MonthFee ON MonthFee.STID = Student.STID

-- view QFeeReceipt3
SELECT MonthFee.FRecpt, MonthFee.Mont, Student.RegNo, MonthFee.Dat,
       Student.Name || '   S/D/O  ' || Student.FName AS SName,
       Classes.Name || '   ' || Sect.NAME AS CName,
       MonthFee.Prev, MonthFee.Total, MonthFee.GTotal, MonthFee.Rec,
       MonthFee.Bal, Student.ACT AS act, Student.STID AS StID,
       Student.Name, Student.FName, Student.CellNo, Student.Contact,
       Student.Address, Classes.Name AS ClassName, Sect.NAME AS SecName,
       Student.SecID, Student.ClassID, Sibling.SBGID
FROM Student
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
INNER JOIN MonthFee ON MonthFee.STID = Student.STID
LEFT JOIN Sibling ON Sibling.STID = Student.STID

-- view QStudent
SELECT Student.SNO, Student.STID AS StID, Student.Name, Student.FName,
       Student.DOA, Student.Nationality, Classes.Name AS ClassName,
       Sect.NAME AS SecName, Student.DOB, Student.Gender,
       Student.ADNo1, Student.ADNo2, Student.ADNo3, Student.ADNo4,
       Student.ADNo5, Student.CellNo, Student.Contact, Student.Address,
       Student.Guardian, Student.RollNo, Student.GRDContact,
       Student.FOccupation, Student.AdmClass, Student.LastSchool,
       Student.Religion, Student.LastClass, Student.RegNo, Student.Remarks,
       Classes.CLevel, Student.BusID, Transport.DriverName, Transport.VRegNo,
       Transport.Contact AS DriverCont, TripFee.ID AS RoutID,
       TripFee.Name AS RoutName, TripFee.Fee AS RoutFee, Student.CNIC,
       Student.ClassID, Student.SecID, Student.Promot, Student.CNO,
       Student.ACT, Student.SLC, Student.Conc AS conc, Student.SLCause,
       Student.DateSLC, Student.FormB, Student.SchSession, Student.Hostel,
       Student.NewStd AS NewSTD, STGroup.GID, STGroup.GroupName, Student.StAge
FROM Student
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
LEFT JOIN Transport ON Transport.VID = Student.BusID
LEFT JOIN TripFee ON TripFee.ID = Transport.Rout
LEFT JOIN STGroup ON STGroup.GID = Student.GID

-- view QRollNumber
SELECT DateSheet.ExID AS EXID, QStudent.RollNo, QStudent.ClassID,
       QStudent.SecID, QStudent.StID, QStudent.Name, QStudent.FName,
       QStudent.Gender, QStudent.ClassName, QStudent.SecName, QStudent.ACT,
       DateSheet.Dat, DateSheet.Dy, DateSheet.Subject, DateSheet.FromTime,
       DateSheet.ToTime, DateSheet.SchSession, Exams.Exam, Exams.Act AS ExAct
FROM DateSheet
INNER JOIN QStudent ON QStudent.ClassID = DateSheet.ClassID
INNER JOIN Exams ON Exams.EXID = DateSheet.ExID
                AND Exams.SchSession = DateSheet.SchSession
WHERE QStudent.ACT = 1 AND Exams.Act = 1

-- view StdSibling
SELECT Sibling.SBGID, Student.STID, Student.Name, Student.FName,
       Student.CellNo AS cellNo, Classes.Name AS ClassName,
       Sect.NAME AS SecName, Student.DoB, Student.Gender, Student.ACT,
       Student.ClassID, Student.SecID
FROM Sibling
INNER JOIN Student ON Student.STID = Sibling.STID
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
WHERE Student.ACT = 1

-- view VehStudents
SELECT Student.STID AS StID, Student.Name, Student.FName,
       Classes.Name AS Classes, Sect.NAME AS Sec, Student.Address,
       Transport.VID, TripFee.Name AS RoutName, TripFee.ID
FROM Student
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
INNER JOIN Transport ON Transport.VID = Student.BusID
INNER JOIN TripFee ON TripFee.ID = Transport.Rout
WHERE Student.ACT = 1

-- view QTrialBalance
-- Money in (fee received per month record) and money out (expenses,
-- salaries, security deposits paid back), one row per movement. UNION ALL:
-- two equal movements on one day are still two movements.
SELECT MonthFee.RecDate AS Dat, 'FC' AS THead,
       'Fee collection from STID : ' || CAST(MonthFee.STID AS TEXT) AS Detail,
       MonthFee.Rec, 0 AS Paid
FROM MonthFee
WHERE MonthFee.Rec > 0
UNION ALL
SELECT Exp.Dat, 'Exp',
       'Expense in Head No : ' || CAST(Exp.EHead AS TEXT),
       0, Exp.Amount
FROM Exp
WHERE Exp.Amount > 0
UNION ALL
SELECT MonthSalary.Dat, 'SS',
       'Salary paid to : ' || CAST(MonthSalary.EID AS TEXT) || '---'
         || MonthSalary.Name,
       0, MonthSalary.Paid
FROM MonthSalary
WHERE MonthSalary.Paid > 0
UNION ALL
SELECT StaffSecurity.dat, 'SP',
       'Security paid to : ' || CAST(StaffSecurity.EID AS TEXT) || '---'
         || Emp.Name,
       0, StaffSecurity.Paid
FROM StaffSecurity
INNER JOIN Emp ON Emp.EID = StaffSecurity.EID
WHERE StaffSecurity.Paid > 0

-- view QStudentAttendance
SELECT StdAttendance.Name, StdAttendance.STID AS StID, Student.FName,
       StdAttendance.ClassName, StdAttendance.CNO, StdAttendance.SecName,
       StdAttendance.ClassID, StdAttendance.SecID, StdAttendance.Mont,
       StdAttendance.SchSession, Student.CellNo, Student.ACT AS Act,
       StdAttendance.D1, StdAttendance.D2, StdAttendance.D3, StdAttendance.D4,
       StdAttendance.D5, StdAttendance.D6, StdAttendance.D7, StdAttendance.D8,
       StdAttendance.D9, StdAttendance.D10, StdAttendance.D11,
       StdAttendance.D12, StdAttendance.D13, StdAttendance.D14,
       StdAttendance.D15, StdAttendance.D16, StdAttendance.D17,
       StdAttendance.D18, StdAttendance.D19, StdAttendance.D20,
       StdAttendance.D21, StdAttendance.D22, StdAttendance.D23,
       StdAttendance.D24, StdAttendance.D25, StdAttendance.D26,
       StdAttendance.D27, StdAttendance.D28, StdAttendance.D29,
       StdAttendance.D30, StdAttendance.D31
FROM Student
INNER JOIN StdAttendance ON StdAttendance.STID = Student.STID

-- view QDistinctExams
SELECT DISTINCT StdExam.EXID, StdExam.STID, StdExam.SchSession, Exams.Exam
FROM StdExam
INNER JOIN Exams ON Exams.EXID = StdExam.EXID
                AND Exams.SchSession = StdExam.SchSession

-- view QWithdrawList
SELECT WithDraw.STID, WithDraw.Name, WithDraw.FName AS Fname,
       WithDraw.ClassID, Classes.Name AS ClassName, WithDraw.SecID,
       Sect.NAME AS SectName, WithDraw.DOW, WithDraw.WD,
       WithDraw.Reason AS reason, WithDraw.IssuedBy, WithDraw.SignedBy,
       WithDraw.SNO, WithDraw.SchSession, Student.CellNo, Student.Contact,
       Student.Address
FROM WithDraw
INNER JOIN Classes ON Classes.ClassID = WithDraw.ClassID
INNER JOIN Sect ON Sect.SecID = WithDraw.SecID
INNER JOIN Student ON Student.STID = WithDraw.STID

-- view QDiscDetails
-- The student columns a discount list needs, then the month's heads as
-- full amount, concession and net amount.
SELECT QStudent.StID, QStudent.Name, QStudent.FName, QStudent.DOA,
       QStudent.ClassName, QStudent.SecName, QStudent.DOB, QStudent.Gender,
       QStudent.CellNo, QStudent.Contact, QStudent.Address, QStudent.RegNo,
       QStudent.ClassID, QStudent.SecID, QStudent.SchSession,
       MonthFee.Mont, MonthFee.Dat,
       MonthFee.RegFT, MonthFee.RegFCT, MonthFee.RegF,
       MonthFee.PromotFT, MonthFee.PromotCT, MonthFee.PromotF,
       MonthFee.TutionFT, MonthFee.TutionCT, MonthFee.TutionF,
       MonthFee.TransFT, MonthFee.TransCT, MonthFee.TransF,
       MonthFee.ExamFT, MonthFee.ExamCT, MonthFee.ExamF,
       MonthFee.EventFT, MonthFee.EventCT, MonthFee.EventF,
       MonthFee.CompFT, MonthFee.CompCT, MonthFee.CompF,
       MonthFee.OtherFT, MonthFee.OtherCT, MonthFee.OtherF,
       MonthFee.HostelAdT, MonthFee.HostelAdCT, MonthFee.HostelAdm,
       MonthFee.HostelFT, MonthFee.HostelCT, MonthFee.HostelFee,
       MonthFee.HostelPT, MonthFee.HostelPCT, MonthFee.HostelProm,
       MonthFee.Disc, MonthFee.DiscRem
FROM MonthFee
INNER JOIN QStudent ON QStudent.StID = MonthFee.STID

-- view QSibFeeTotal
-- MSCFee is every charge not in its own column, so that the parts add up
-- to the month's Total. A head still empty counts as nothing, here and in
-- the other computed totals, instead of blanking the whole sum.
SELECT StdSibling.SBGID, MonthFee.Mont,
       SUM(MonthFee.TutionF) AS TTF,
       SUM(MonthFee.RegF) AS Adm,
       SUM(MonthFee.PromotF) AS Prom,
       SUM(MonthFee.TransF) AS Trans,
       SUM(MonthFee.ExamF) AS Exam,
       SUM(MonthFee.SecurityF) AS Security,
       SUM(COALESCE(MonthFee.SportF, 0) + COALESCE(MonthFee.EventF, 0)
           + COALESCE(MonthFee.CompF, 0) + COALESCE(MonthFee.StatF, 0)
           + COALESCE(MonthFee.HostelAdm, 0) + COALESCE(MonthFee.HostelFee, 0)
           + COALESCE(MonthFee.HostelProm, 0) + COALESCE(MonthFee.OtherF, 0)
           + COALESCE(MonthFee.BISERegFee, 0) + COALESCE(MonthFee.Fine, 0)
           - COALESCE(MonthFee.Disc, 0) + COALESCE(MonthFee.LtFine, 0)) AS MSCFee,
       SUM(MonthFee.Prev) AS Prev,
       SUM(MonthFee.GTotal) AS GTTL,
       SUM(MonthFee.Rec) AS RecF,
       SUM(MonthFee.Bal) AS Balance
FROM StdSibling
INNER JOIN MonthFee ON MonthFee.STID = StdSibling.STID
GROUP BY StdSibling.SBGID, MonthFee.Mont

-- view QCustRep
SELECT Student.RegNo, Student.Name, Student.FName, Student.CellNo,
       Student.Contact, Student.Address,
       Student.Name || '   S/D/O  ' || Student.FName AS SName,
       Classes.Name || '   ' || Sect.NAME AS CName,
       Classes.Name AS ClassName, Sect.NAME AS SecName, Student.ACT,
       Student.STID AS StID, Student.SecID, Student.ClassID,
       MonthFee.Mont, MonthFee.Dat, MonthFee.RegF, MonthFee.PromotF,
       MonthFee.TutionF, MonthFee.TransF, MonthFee.ExamF, MonthFee.SecurityF,
       MonthFee.SportF, MonthFee.EventF, MonthFee.CompF, MonthFee.StatF,
       MonthFee.OtherF, MonthFee.HostelFee, MonthFee.HostelAdm,
       MonthFee.HostelProm, MonthFee.BISERegFee, MonthFee.Fine,
       MonthFee.Total, MonthFee.Prev, MonthFee.Disc, MonthFee.GTotal,
       MonthFee.Rec, MonthFee.Bal, MonthFee.LtFine
FROM Student
INNER JOIN Sect ON Sect.SecID = Student.SecID
INNER JOIN Classes ON Classes.ClassID = Student.ClassID
LEFT JOIN MonthFee ON MonthFee.STID = Student.STID
WHERE Student.ACT = 1

-- view QCustRepSib
SELECT QCustRep.RegNo, QCustRep.Name, QCustRep.FName, QCustRep.CellNo,
       QCustRep.Contact, QCustRep.Address, QCustRep.SName, QCustRep.CName,
       QCustRep.ClassName, QCustRep.SecName, QCustRep.ACT, QCustRep.StID,
       QCustRep.SecID, QCustRep.ClassID, QCustRep.Mont, QCustRep.Dat,
       QCustRep.RegF, QCustRep.PromotF, QCustRep.TutionF, QCustRep.TransF,
       QCustRep.ExamF, QCustRep.SecurityF, QCustRep.SportF, QCustRep.EventF,
       QCustRep.CompF, QCustRep.StatF, QCustRep.OtherF, QCustRep.HostelFee,
       QCustRep.HostelAdm, QCustRep.HostelProm, QCustRep.BISERegFee,
       QCustRep.Fine, QCustRep.Total, QCustRep.Prev, QCustRep.Disc,
       QCustRep.GTotal, QCustRep.Rec, QCustRep.Bal, QCustRep.LtFine,
       Sibling.SBGID
FROM QCustRep
INNER JOIN Sibling ON Sibling.STID = QCustRep.StID
WHERE QCustRep.ACT = 1

-- view QStudFinalBal
SELECT MonthFee.STID, MonthFee.ClassID, MonthFee.SecID, MonthFee.Mont,
       MonthFee.Bal
FROM MonthFee
WHERE MonthFee.SNO = (SELECT MAX(Newest.SNO) FROM MonthFee Newest
                      WHERE Newest.STID = MonthFee.STID)
