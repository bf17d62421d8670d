#pragma once

#include <QString>

// Where the program keeps its files on this computer. Everything lives under the user's
// data folder unless the user picks another place.
namespace AppPaths {
// Sets the names QSettings and QStandardPaths use; call once at program start.
void setApplicationNames();
QString dataFolder();           // ~/.local/share/school-office/school
QString embeddedDatabaseFile(); // <data>/school.db
QString studentImagesFolder();  // <data>/Student Images
QString staffImagesFolder();    // <data>/Staff Images
QString pagesFolder();          // <data>/Pages: HTML pages and their pictures
QString backupFolder();         // <data>/Backups
QString institutionFolder();    // <data>/Institution: logo and signatures
} // namespace AppPaths
