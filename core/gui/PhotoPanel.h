#pragma once

#include "core/pictures/PersonPicture.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class Messages;
class QLabel;
class QPushButton;

// A person's photograph on a record form: the picture, "Add Image", "Delete Image" and
// "Download image on desktop". A saved person's picture changes at once through the
// form's store hook; a new record's waits in pendingChange() for the record's save.
class PhotoPanel : public QWidget
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Writes the change of a saved person's picture; a refusal writes nothing.
        std::function<Refused(qint64 id, const PictureChange &change)> store;
        // Exports a saved person's picture under baseFolder: the path, empty when none.
        std::function<QString(qint64 id, const QString &baseFolder)> exportTo;
        // Shows a refusal the form's way (focusing the field it names).
        std::function<void(const Refusal &refusal)> refuse;
    };

    explicit PhotoPanel(QWidget *parent = nullptr);

    // person is the word the messages use ("student", "employee").
    void setUp(Messages &messages, const QString &person, Hooks hooks);
    // What the operator may do; Delete also needs a picture, Download a saved person.
    void setRights(bool mayAdd, bool mayDelete, bool mayDownload);

    // Shows the picture of the saved person id, or of a new record when id is empty, and
    // forgets any pending change.
    void showPicture(std::optional<qint64> id, const QByteArray &bytes);
    // "Add Image" after its file dialog: refuses a file that cannot be read, is too large or
    // is not a picture. False when refused or not stored.
    bool setPhotoFromFile(const QString &path);
    // The picture chosen for a new record, for its save.
    PictureChange pendingChange() const { return m_pending; }
    bool hasPicture() const { return !m_bytes.isEmpty(); }
    // "Add Image", "Delete Image" and "Download image on desktop", for the form's tab order.
    QList<QPushButton *> buttons() const { return {m_add, m_delete, m_download}; }

Q_SIGNALS:
    // The picture was changed by the operator (stored, or waiting for the save).
    void pictureChanged();

private:
    void addImage();
    void deleteImage();
    void downloadImage();
    bool change(const PictureChange &change, const QString &title);
    void display();
    void updateButtons();

    QLabel *m_picture;
    QLabel *m_note;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_download;
    Messages *m_messages = nullptr;
    QString m_person;
    Hooks m_hooks;
    std::optional<qint64> m_id;
    QByteArray m_bytes;
    PictureChange m_pending;
    bool m_mayAdd = false;
    bool m_mayDelete = false;
    bool m_mayDownload = false;
};
