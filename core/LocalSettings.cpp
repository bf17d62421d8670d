/*
 * Reads and writes what this computer keeps between runs through one QSettings store. Each getter
 * passes a default to QSettings::value, so a first run sees the host name, "admin", "Server" and
 * the stock title lines, and nothing is written until a setter is called. The default constructor
 * uses the application's native settings store; the other constructor uses an INI file, so tests
 * stay apart from real settings.
 */
#include "LocalSettings.h"

#include <QSysInfo>

LocalSettings::LocalSettings() : m_settings()
{
}

LocalSettings::LocalSettings(const QString &iniFile) : m_settings(iniFile, QSettings::IniFormat)
{
}

QString LocalSettings::computerTitle() const
{
    // The default is not written back, so until the key exists the current host name is returned
    // on every call.
    return m_settings.value(QStringLiteral("computer/title"), QSysInfo::machineHostName())
        .toString();
}

QString LocalSettings::lastServer() const
{
    return m_settings.value(QStringLiteral("login/server")).toString();
}

void LocalSettings::setLastServer(const QString &server)
{
    m_settings.setValue(QStringLiteral("login/server"), server);
}

QString LocalSettings::lastUser() const
{
    // When no user has been saved yet, the login form starts with "admin".
    return m_settings.value(QStringLiteral("login/user"), QStringLiteral("admin")).toString();
}

void LocalSettings::setLastUser(const QString &user)
{
    m_settings.setValue(QStringLiteral("login/user"), user);
}

QString LocalSettings::serverOrClient() const
{
    return m_settings.value(QStringLiteral("computer/role"), QStringLiteral("Server")).toString();
}

void LocalSettings::setServerOrClient(const QString &text)
{
    m_settings.setValue(QStringLiteral("computer/role"), text);
}

QString LocalSettings::titleLine1() const
{
    return m_settings
        .value(QStringLiteral("title/line1"), QStringLiteral("SCHOOL MANAGEMENT SYSTEM"))
        .toString();
}

QString LocalSettings::titleLine2() const
{
    return m_settings.value(QStringLiteral("title/line2"), QStringLiteral("(Information System)"))
        .toString();
}

// Both lines are always written together, so the login caption never mixes a new first line with
// an old second one.
void LocalSettings::setTitleLines(const QString &line1, const QString &line2)
{
    m_settings.setValue(QStringLiteral("title/line1"), line1);
    m_settings.setValue(QStringLiteral("title/line2"), line2);
}

QString LocalSettings::defaultAdminPassword() const
{
    // Login uses this only when a request brings no password of its own, and only for a database
    // it creates or one that has none stored yet.
    return m_settings
        .value(QStringLiteral("security/defaultAdminPassword"), QStringLiteral("Trevo"))
        .toString();
}

QString LocalSettings::calculatorProgram() const
{
    return m_settings
        .value(QStringLiteral("programs/calculator"), QStringLiteral("gnome-calculator"))
        .toString();
}
