#pragma once

#include <QDate>
#include <QString>

class Database;
class Session;

// The institution's key figures shown after login, and the settings the dashboard load puts
// in place. Every figure is one aggregate computed by the database.
namespace Dashboard {

struct Figures
{
    qint64 withdrawals = 0; // withdrawals of the current session
    qint64 activeStaff = 0;
    qint64 activeStudents = 0;
    qint64 maleStudents = 0;   // active
    qint64 femaleStudents = 0; // active
    qint64 expensesThisMonth = 0;
    qint64 feeOutstanding = 0; // positive balances of active students for CurFeeMonth
    qint64 staffNetPay = 0;    // standing salary sheets of active staff
    qint64 salaryPaid = 0;     // over all salary months
    qint64 feeBilled = 0;      // CurFeeMonth's totals of active students
};

// Reads CurSession, CurFeeMonth and today() of the session.
Figures figures(Session &session);

// The month being collected: the last open fee month, else the month after today's.
QString feeMonthCaption(Database &db, const QDate &today);
// Institution name, two spaces, city.
QString nameCaption(Database &db);
QString institutionName(Database &db);
QString institutionCity(Database &db);

// The SMS gateway: kind 1 is a phone on the local network (user name, password, port);
// any other kind a provider's web API (user name, password, port, address).
struct DashboardGateway
{
    int kind = 0;
    QString userName;
    QString password;
    QString apiPort;
    QString apiUrl;
};

// Puts "0" into the empty gateway settings (info rows 12 to 18 and 22).
void applyInfoDefaults(Database &db);
DashboardGateway gatewaySettings(Database &db);

} // namespace Dashboard
