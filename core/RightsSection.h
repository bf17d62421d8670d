#pragma once

namespace Access {

// The sixteen rights sections of the rights matrix, numbered as they are stored in
// UsrRight.Sect. Each names the part of the office whose forms test it.
enum class RightsSection : int {
    AdmissionWithdrawal = 1,
    FeeDefining = 2,
    FeeCreation = 3,
    FeeCollection = 4,
    GeneralSections = 5,
    SmsManagement = 6,
    FeeConcession = 7,
    Expenses = 8,
    ExaminationBasics = 9,
    ExamResults = 10,
    TestManagement = 11,
    StaffBasics = 12,
    StaffAccounts = 13,
    AttendanceComplaints = 14,
    Hostel = 15,
    OtherAccounts = 16,
};

inline constexpr int RightsSectionCount = 16;

// The position of the section in Session::CurRights and in the rights matrix (0 to 15).
constexpr int rightsIndex(RightsSection section)
{
    return static_cast<int>(section) - 1;
}

} // namespace Access
