#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <memory>

// A file written for the user (a PDF, a CSV, an HTML page). A regular file is written under
// a temporary name and renamed on commit, so a failed or cancelled write leaves no partial
// file and keeps an older one. A device or pipe named as the output (/dev/stdout, a printer
// port) is written in place: renaming over it would replace the device with a plain file and
// report success.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);

    bool open();
    QIODevice *device();
    // Flushes and finishes the file; false when any write failed (a full disk, say).
    bool commit();
    // Drops what was written to a regular file.
    void cancel();
    QString errorString() const;

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_save;
    std::unique_ptr<QFile> m_direct;
    QString m_error;
};
