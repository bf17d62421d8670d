#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The fee heads: the one vocabulary every fee routine uses. Column names written into SQL
// come from these constants only.

// Month flags of FeeMonthCrt: each switches a head on for the month.
enum class MonthFlag {
    Adm,
    Prom,
    Exam,
    Sport,
    Event,
    Misc,
    Transp,
    HFee,
    HAdm,
    HProm,
    BISE,
    Stat,
    Security
};
inline constexpr int MonthFlagCount = 13;

struct MonthFlagInfo
{
    MonthFlag flag;
    const char *column; // FeeMonthCrt column
    const char *key;    // name on the command line
};

inline constexpr std::array<MonthFlagInfo, MonthFlagCount> kMonthFlags{{
    {MonthFlag::Adm, "Adm", "adm"},
    {MonthFlag::Prom, "Prom", "prom"},
    {MonthFlag::Exam, "Exam", "exam"},
    {MonthFlag::Sport, "Sport", "sport"},
    {MonthFlag::Event, "Event", "event"},
    {MonthFlag::Misc, "Misc", "misc"},
    {MonthFlag::Transp, "Transp", "transport"},
    {MonthFlag::HFee, "HFee", "hfee"},
    {MonthFlag::HAdm, "HAdm", "hadm"},
    {MonthFlag::HProm, "HProm", "hprom"},
    {MonthFlag::BISE, "BISE", "bise"},
    {MonthFlag::Stat, "Stat", "stat"},
    {MonthFlag::Security, "Security", "security"},
}};

constexpr const MonthFlagInfo &monthFlagInfo(MonthFlag f)
{
    return kMonthFlags[static_cast<size_t>(f)];
}

// How a head decides whether it is charged in a month.
enum class HeadRule {
    EveryMonth, // tuition, computer
    Flag,       // when its month flag is on
    HostelFlag, // when its flag is on and the student lives in the hostel
    Transport,  // when the flag is on and the student rides a vehicle: the route fare
    Stationery, // when the flag is on, and only while the record has none yet
};

struct FeeHead
{
    const char *caption;
    const char *feeColumn; // Fee column, nullptr for transport (the route fare)
    HeadRule rule;
    MonthFlag flag; // meaningless for EveryMonth
    // Concession amount and kind columns; nullptr for heads without concession.
    const char *concAmount;
    const char *concKind;
    // MonthFee columns: full amount, concession kind, concession amount (nullptr for heads
    // without concession) and the net amount charged.
    const char *fullCol;
    const char *kindCol;
    const char *concCol;
    const char *netCol;

    bool hasConcession() const { return concAmount != nullptr; }
};

// The charged heads in the order of the Total formula's terms.
inline constexpr std::array<FeeHead, 15> kFeeHeads{{
    {"Admission", "RegF", HeadRule::Flag, MonthFlag::Adm, "RegF", "TReg", "RegFT", "RegFc",
     "RegFCT", "RegF"},
    {"Tuition", "TutionF", HeadRule::EveryMonth, MonthFlag::Adm, "TutionF", "TTu", "TutionFT",
     "TutionC", "TutionCT", "TutionF"},
    {"Promotion", "PromotF", HeadRule::Flag, MonthFlag::Prom, "PromotF", "TProm", "PromotFT",
     "Promotc", "PromotCT", "PromotF"},
    {"Transport", nullptr, HeadRule::Transport, MonthFlag::Transp, "TransF", "TTrans", "TransFT",
     "TransC", "TransCT", "TransF"},
    {"Examination", "ExamF", HeadRule::Flag, MonthFlag::Exam, "ExamF", "TExam", "ExamFT", "ExamC",
     "ExamCT", "ExamF"},
    {"Security", "SecurityF", HeadRule::Flag, MonthFlag::Security, nullptr, nullptr, nullptr,
     nullptr, nullptr, "SecurityF"},
    {"Sports", "SportF", HeadRule::Flag, MonthFlag::Sport, nullptr, nullptr, nullptr, nullptr,
     nullptr, "SportF"},
    {"Computer", "CompF", HeadRule::EveryMonth, MonthFlag::Adm, "CompF", "TComp", "CompFT", "CompC",
     "CompCT", "CompF"},
    {"Event", "EventF", HeadRule::Flag, MonthFlag::Event, "EventF", "TEvent", "EventFT", "EventC",
     "EventCT", "EventF"},
    {"Stationery and books", "StatF", HeadRule::Stationery, MonthFlag::Stat, nullptr, nullptr,
     nullptr, nullptr, nullptr, "StatF"},
    {"Hostel admission", "HostelAdm", HeadRule::HostelFlag, MonthFlag::HAdm, "HostelAdm",
     "THostelAdm", "HostelAdT", "HostelAdC", "HostelAdCT", "HostelAdm"},
    {"Hostel promotion", "HostelProm", HeadRule::HostelFlag, MonthFlag::HProm, "HostelProm",
     "THostelProm", "HostelPT", "HostelPC", "HostelPCT", "HostelProm"},
    {"Hostel", "HostelFee", HeadRule::HostelFlag, MonthFlag::HFee, "HostelFee", "THostelFee",
     "HostelFT", "HostelC", "HostelCT", "HostelFee"},
    {"Miscellaneous", "OtherF", HeadRule::Flag, MonthFlag::Misc, "Misc", "TMisc", "OtherFT",
     "OtherC", "OtherCT", "OtherF"},
    {"Board registration", "BISERegFee", HeadRule::Flag, MonthFlag::BISE, nullptr, nullptr, nullptr,
     nullptr, nullptr, "BISERegFee"},
}};

// The concession kind written when no concession applies.
inline constexpr const char *NoConcessionKind = "None";

namespace FeeHeads {

// The largest amount a fee box takes: twelve digits, far past any school fee and far inside
// 64 bits, so sums of many of them cannot overflow.
inline constexpr qint64 MaxAmount = 999'999'999'999;

// An amount typed into a fee box (the counter, the structure): ASCII digits only, spaces
// around ignored, at most MaxAmount. Nothing for anything else: letters ("15OO"), signs,
// decimals, other scripts' digits, empty text.
std::optional<qint64> parseAmount(const QString &typed);

// Every Fee column of a structure: the charged heads' columns and the late fee, which is
// kept and printed but never charged.
QStringList structureColumns();
// Concession amount and kind columns, in head order.
QStringList concessionAmountColumns();
QStringList concessionKindColumns();
// Every MonthFee column a generation writes for the heads (full, kind, concession, net).
QStringList monthFeeHeadColumns();
// The net columns of the heads, in Total order.
QStringList netColumns();
// "COALESCE(p.RegF, 0) + COALESCE(p.TutionF, 0) + ...": the heads' part of Total.
QString netSumSql(const QString &prefix = QString());
// The head whose MonthFee net column is column (case-insensitive), or nullptr.
const FeeHead *headByNetColumn(const QString &column);
// The MonthFee columns the counter's "Update" may correct: every net column, the late
// fine and the discount.
QStringList correctableColumns();

} // namespace FeeHeads
