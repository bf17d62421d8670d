#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class Database;

// Photographs, the logo and signatures live as file bytes in a Picture column beside their
// size in FileLength (tables StdPic, EmpPic and info). table and keyColumn are program
// constants; keyColumn must be the table's unique key (StdPic.STID, EmpPic.EID, info.SNO).

// Stores bytes as the picture of the row whose keyColumn is key, creating the row when
// there is none. Empty bytes store nothing and return false. Database errors throw DbError.
bool StorePicture(Database &db, const QByteArray &bytes, const QString &table,
                  const QString &keyColumn, const QVariant &key);
// The same with the bytes of a file. An empty file stores nothing and returns false; a file
// that cannot be read throws std::runtime_error naming the file and the reason.
bool StorePicture(Database &db, const QString &filePath, const QString &table,
                  const QString &keyColumn, const QVariant &key);

// The stored picture; empty when the row does not exist or has no picture.
QByteArray ReadPicture(Database &db, const QString &table, const QString &keyColumn,
                       const QVariant &key);

// Writes <folder>/<STID>.jpg (replacing any such file) for every student matching condition
// who has a picture, and returns how many were written. condition is a program-given SQL
// fragment over Student columns with '?' placeholders for binds; empty means every student.
// The folder is created when missing; a file that cannot be written throws
// std::runtime_error.
int ExportStudentPictures(Database &db, const QString &condition, const QVariantList &binds,
                          const QString &folder);

// A person's name as one part of a path: anything but a plain name character becomes "_".
QString SafePathPart(const QString &name);
// "(<id>-<name>).jpg" and "<id> <name>": the file and folder of one person's exported picture.
QString PictureFileName(qint64 id, const QString &name);
QString PictureFolderName(qint64 id, const QString &name);
// Writes bytes as <baseFolder>/<kindFolder>/<PictureFolderName>/<PictureFileName>, creating
// the folders, and returns the path; a folder or file that cannot be written throws
// std::runtime_error naming it.
QString ExportPicture(const QByteArray &bytes, const QString &baseFolder, const QString &kindFolder,
                      qint64 id, const QString &name);
