/*
 * Shows a person's photograph in a fixed 120 by 144 frame, with Add, Delete and Download buttons
 * beneath it. setUp must run before any button is pressed, because the slots use the stored
 * Messages pointer and call the form's hooks. showPicture loads a record's id and bytes and drops
 * any pending change. Add and Delete both go through change(), which stores a saved person's
 * picture at once through the store hook but keeps a new record's chosen picture in m_pending for
 * the record's save. Every path ends in display() and updateButtons(), so the buttons always match
 * the rights, the bytes and whether an id is set.
 */
#include "PhotoPanel.h"

#include "core/db/DbError.h"
#include "core/gui/FormKit.h"
#include "core/gui/Messages.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// The one size used both for the label and for scaling the picture into it.
const QSize Frame(120, 144);
} // namespace

PhotoPanel::PhotoPanel(QWidget *parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_note(new QLabel(this)),
      m_add(new QPushButton(QStringLiteral("Add Image"), this)),
      m_delete(new QPushButton(QStringLiteral("Delete Image"), this)),
      m_download(new QPushButton(QStringLiteral("Download image on desktop"), this))
{
    // the forms and their tests know the parts by these names
    m_picture->setObjectName(QStringLiteral("imgPhoto"));
    m_note->setObjectName(QStringLiteral("lblPhotoNote"));
    m_add->setObjectName(QStringLiteral("cmdAddImage"));
    m_delete->setObjectName(QStringLiteral("cmdDeleteImage"));
    m_download->setObjectName(QStringLiteral("cmdDownloadImage"));
    m_picture->setFixedSize(Frame);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    // room for the two-line note kept, so the form does not move when it shows
    m_note->setMinimumHeight(2 * m_note->fontMetrics().lineSpacing());
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_note);
    for (QPushButton *button : {m_add, m_delete, m_download}) {
        button->setAutoDefault(true);
        layout->addWidget(button);
    }
    layout->addStretch();

    connect(m_add, &QPushButton::clicked, this, &PhotoPanel::addImage);
    connect(m_delete, &QPushButton::clicked, this, &PhotoPanel::deleteImage);
    connect(m_download, &QPushButton::clicked, this, &PhotoPanel::downloadImage);
    // All three rights start false, so every button is disabled until setRights is called.
    updateButtons();
}

// The slots use m_messages and the hooks, so this must run before the panel is used.
void PhotoPanel::setUp(Messages &messages, const QString &person, Hooks hooks)
{
    m_messages = &messages;
    m_person = person;
    m_hooks = std::move(hooks);
}

void PhotoPanel::setRights(bool mayAdd, bool mayDelete, bool mayDownload)
{
    m_mayAdd = mayAdd;
    m_mayDelete = mayDelete;
    m_mayDownload = mayDownload;
    updateButtons();
}

// Clearing m_pending and the note here means a picture chosen for one record is never carried over
// to the next record shown.
void PhotoPanel::showPicture(std::optional<qint64> id, const QByteArray &bytes)
{
    m_id = id;
    m_bytes = bytes;
    m_pending = {};
    m_note->clear();
    display();
    updateButtons();
}

bool PhotoPanel::setPhotoFromFile(const QString &path)
{
    const QString title = QStringLiteral("Add Image");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_messages->error(this, title,
                          QStringLiteral("Error %1 selecting file.").arg(file.errorString()));
        return false;
    }
    // the size first: a large file is refused before it is read
    if (Refused refusal = CheckPictureSize(file.size())) {
        m_hooks.refuse(*refusal);
        return false;
    }
    const QByteArray bytes = file.readAll();
    QImage image;
    // Decoding only checks that the file is a picture; the raw file bytes, not the decoded image,
    // are what change() stores.
    if (!image.loadFromData(bytes)) {
        m_messages->error(this, title,
                          QStringLiteral("%1 is not a picture.").arg(QFileInfo(path).fileName()));
        return false;
    }
    return change({PictureChange::Action::Replace, bytes}, title);
}

void PhotoPanel::addImage()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Add Image"), QString(),
        QStringLiteral("Graphics Files (*.bmp *.ico *.jpg *.jpeg *.gif)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        setPhotoFromFile(path);
}

void PhotoPanel::deleteImage()
{
    // With no picture there is nothing to delete, and the short-circuit means the question is not
    // even asked.
    if (m_bytes.isEmpty() ||
        !m_messages->deleteQuestion(this, FormKit::formCaption(this, QStringLiteral("Delete")),
                                    QStringLiteral("Are you sure to delete this picture?")))
        return;
    change({PictureChange::Action::Remove, {}}, QStringLiteral("Delete Image"));
}

bool PhotoPanel::change(const PictureChange &change, const QString &title)
{
    QString note;
    if (m_id) {
        // a saved person's picture changes at once, as nothing else of the record needs it
        try {
            // On a refusal nothing on screen changes: m_bytes and the note keep their old values.
            if (Refused refusal = m_hooks.store(*m_id, change)) {
                m_hooks.refuse(*refusal);
                return false;
            }
        } catch (const DbError &e) {
            m_messages->error(this, title, e.message());
            return false;
        }
    } else if (change.action == PictureChange::Action::Replace) {
        m_pending = change;
        note = QStringLiteral("The picture is stored with Save.");
    } else {
        // a new record has no stored picture: dropping the chosen one is all there is
        m_pending = {};
    }
    // For Remove the bytes are empty, so display() clears the label and updateButtons() disables
    // Delete.
    m_bytes = change.bytes;
    display();
    // The note is empty except for a new record's Replace, so an earlier note is cleared by a
    // later change.
    m_note->setText(note);
    updateButtons();
    Q_EMIT pictureChanged();
    return true;
}

void PhotoPanel::downloadImage()
{
    // Only a saved person has a stored picture that can be exported.
    if (!m_id)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString path;
    QString failure;
    try {
        path = m_hooks.exportTo(*m_id,
                                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The exception is caught into a string, so the cursor is always restored before any message
    // box opens.
    QGuiApplication::restoreOverrideCursor();
    const QString title = QStringLiteral("Download");
    if (!failure.isEmpty())
        m_messages->error(this, title, failure);
    else if (path.isEmpty())
        m_messages->information(this, title,
                                QStringLiteral("This %1 has no picture.").arg(m_person));
    else
        m_messages->information(this, title, QStringLiteral("Downloaded to : ") + path);
}

void PhotoPanel::display()
{
    QPixmap pixmap;
    // Empty or undecodable bytes leave the frame blank instead of showing a broken picture.
    if (m_bytes.isEmpty() || !pixmap.loadFromData(m_bytes)) {
        m_picture->clear();
        return;
    }
    // The aspect ratio is kept: for example, a 240 by 240 picture becomes 120 by 120 inside the
    // 120 by 144 frame.
    m_picture->setPixmap(pixmap.scaled(Frame, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PhotoPanel::updateButtons()
{
    m_add->setEnabled(m_mayAdd);
    // Delete needs a picture and Download needs a saved person, on top of the rights.
    m_delete->setEnabled(m_mayDelete && !m_bytes.isEmpty());
    m_download->setEnabled(m_mayDownload && m_id.has_value());
}
