/*
 * Writes a user's output file in one of two ways, chosen once in the constructor. An existing path
 * that is neither a regular file nor a directory gets a plain QFile written in place; every other
 * path gets a QSaveFile. open, device, commit and cancel then forward to whichever one exists, and
 * failures keep their message for errorString.
 */
#include "OutputFile.h"

#include <QFileInfo>

OutputFile::OutputFile(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    // isFile() follows symbolic links: a link to a regular file is still saved safely
    if (info.exists() && !info.isFile() && !info.isDir())
        m_direct = std::make_unique<QFile>(path);
    else
        m_save = std::make_unique<QSaveFile>(path);
}

bool OutputFile::open()
{
    // A device is written unbuffered so each write reaches it at once; QSaveFile gathers the
    // content in its temporary file until commit.
    const bool ok = m_direct ? m_direct->open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                             : m_save->open(QIODevice::WriteOnly);
    if (!ok)
        m_error = device()->errorString();
    return ok;
}

QIODevice *OutputFile::device()
{
    if (m_direct)
        return m_direct.get();
    return m_save.get();
}

bool OutputFile::commit()
{
    if (m_direct) {
        // A plain QFile has no commit step, so a failed flush or any earlier recorded write error
        // decides the result.
        const bool ok = m_direct->flush() && m_direct->error() == QFileDevice::NoError;
        if (!ok)
            m_error = m_direct->errorString();
        m_direct->close();
        return ok;
    }
    if (!m_save->commit()) {
        m_error = m_save->errorString();
        return false;
    }
    return true;
}

void OutputFile::cancel()
{
    if (m_save)
        m_save->cancelWriting();
    else
        m_direct->close();
}

QString OutputFile::errorString() const
{
    return m_error;
}
