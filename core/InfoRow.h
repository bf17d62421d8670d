#pragma once

// The numbered rows of table info (its SNO). A row keeps unrelated settings in its columns
// (Valu, CHK, Valu2, Picture), so one number can carry several names: the first list names
// each row by its Valu, the second by what another column of it holds.
enum class InfoRow : int {
    Logo = 1, // Picture
    Name = 2, // SchoolName
    HeadName = 3,
    Contact = 4, // SchoolPhone
    HeadContact = 5,
    Address = 6,
    Type = 7,
    Website = 8,
    Email = 9,
    LateFeeFine = 10, // Valu2: percent
    DmcSpacing = 11,
    SmsPhoneUser = 12, // rows 12 to 18, Valu2: the SMS gateway
    SmsPhonePassword = 13,
    SmsPhoneAddress = 14,
    SmsBrandName = 15,
    SmsApiSecret = 16,
    SmsApiToken = 17,
    SmsApiUrl = 18,
    City = 19,
    BackupFolder = 20,
    RememberMe = 21,
    SmsGatewayKind = 22,
    WeeklyHoliday = 23,
    PassingPercent = 24,
    UpdateLevel = 25,
    ReminderNoteSwitch = 26, // Valu2
    ReminderNoteText = 27,   // Valu2

    TopMargin = Logo,                      // Valu2
    BottomMargin = Name,                   // Valu2
    PrincipalSignature = Name,             // CHK and Picture
    AdmissionSignature = HeadName,         // CHK and Picture
    AccountantSignature = Contact,         // CHK and Picture
    ExamControllerSignature = HeadContact, // CHK and Picture
    AdminPassword = HeadContact,           // Valu2
    BankAccount = Email,                   // Valu2
    SmsOnFeeReceipt = HeadName,            // Valu2
    SmsOnAttendance = Contact,             // Valu2
    SchoolCode = Address,                  // CHK
    SlcHeading = Address,                  // Picture
    SearchByFirstLetters = Type,           // CHK
    PrintReceiptDirectly = SmsApiSecret,   // Valu
    IdCardTemplate = SmsApiToken,          // Valu
    RegTag = SmsApiUrl,                    // Valu
    FineThreshold = PassingPercent,        // Valu2: balance above which the fine applies
};

// The SNO value to bind.
constexpr int infoSno(InfoRow row)
{
    return static_cast<int>(row);
}
