#pragma once

#include <QSettings>
#include <QString>

// What one computer remembers between runs (in the user's configuration folder):
// the last data server and user, this computer's title, whether it is the server, the
// institution's title lines, and the shipped administrator password default.
class LocalSettings
{
public:
    LocalSettings();
    explicit LocalSettings(const QString &iniFile); // tests

    QString computerTitle() const; // the login caption; first set to the computer name
    QString lastServer() const;    // empty: the embedded database on this computer
    void setLastServer(const QString &server);
    QString lastUser() const; // "admin" at first
    void setLastUser(const QString &user);
    QString serverOrClient() const; // "Server" or "Client"
    void setServerOrClient(const QString &text);
    QString titleLine1() const; // "SCHOOL MANAGEMENT SYSTEM"
    QString titleLine2() const; // "(Information System)"
    void setTitleLines(const QString &line1, const QString &line2);
    // The administrator password of a new database, until the administrator changes it.
    QString defaultAdminPassword() const;
    // The calculator program the main window starts.
    QString calculatorProgram() const;

    QSettings &raw() { return m_settings; }

private:
    QSettings m_settings;
};
