#pragma once

// The values of SchoolCode (info row 6, CHK) that select an institution's own layouts and
// behaviours. Any other value gets the usual ones.
namespace SchoolCodes {

// Receipt layout rptFeeReceipt11 at the counter (and in the fee reports' personal settings).
inline constexpr int Receipt11 = 11;
// Receipt layout rptFeeReceipt17, with the fine percentage and student pictures.
inline constexpr int Receipt17 = 17;
// The "Joint Report" item of the Examination menu is shown.
inline constexpr int JointReport = 23;
// Transport fees count the fee month's calendar days instead of 30.
inline constexpr int CalendarTransportMonth = 27;
// One-copy school leaving certificate rptSLC32; its fee reports use rptFeeReceipt11.
inline constexpr int SingleCopyCertificate = 32;
// Student identity cards on layout rptCard2.
inline constexpr int IdCard2 = 10;

} // namespace SchoolCodes
