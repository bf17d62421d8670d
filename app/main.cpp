#include "core/AppPaths.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/OpenSchool.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/Upgrader.h"
#include "core/gui/AdminPasswordDialog.h"
#include "core/gui/MainWindow.h"
#include "core/security/AdminPassword.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {
std::optional<QString> askPassword(const DbUrl &url, const QString &message)
{
    bool ok = false;
    const QString pw = QInputDialog::getText(
        nullptr, QStringLiteral("Database password"),
        QStringLiteral("%1\n\nPassword for %2:").arg(message, url.toString()), QLineEdit::Password,
        QString(), &ok);
    if (!ok)
        return std::nullopt;
    return pw;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppPaths::setApplicationNames();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("School office system"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dbOption(QStringLiteral("db"),
                                QStringLiteral("Database URL (sqlite:/path/file.db or "
                                               "postgresql://user@host:port/dbname)."),
                                QStringLiteral("url"));
    parser.addOption(dbOption);
    parser.process(app);

    LocalSettings settings;
    const DbUrl url = parser.isSet(dbOption) ? DbUrl::parse(parser.value(dbOption))
                                             : DbUrl::sqliteFile(AppPaths::embeddedDatabaseFile());
    try {
        // The embedded database is created on the first start.
        if (url.engine() == DbUrl::Engine::SQLite && !QFileInfo::exists(url.filePath())) {
            auto fresh = Database::open(url);
            InstallOptions opt;
            opt.adminPassword = settings.defaultAdminPassword();
            SchemaInstaller::install(*fresh, opt);
        }
        auto db = openSchoolDatabase(url, askPassword);
        Upgrader::run(*db);
        AdminPassword::ensureStored(*db, settings.defaultAdminPassword());
        AdminPasswordDialog::askToReplaceDefault(*db, settings.defaultAdminPassword(), nullptr);
        Session session(*db);
        session.loadGlobals();
        MainWindow window(session);
        window.show();
        return app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return 1;
    }
}
