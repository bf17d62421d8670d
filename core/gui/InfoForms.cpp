/*
 * Registers the institution information and Options forms by name, and gives those forms a file
 * chooser and helpers that show a picture scaled into a label.
 */
#include "InfoForms.h"

#include "FormRegistry.h"
#include "InfoForm.h"
#include "OptionsForm.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPixmap>

void registerCoreInfoForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmInfo"),
                 [](AppContext &context) -> ChildForm * { return new InfoForm(context); });
    registry.add(QStringLiteral("frmOptions"),
                 [](AppContext &context) -> ChildForm * { return new OptionsForm(context); });
}

namespace InfoForms {

FileChooser defaultFileChooser()
{
    return [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
}

void showPicture(QLabel *box, const QByteArray &bytes)
{
    QPixmap pixmap;
    // Empty bytes, or bytes QPixmap cannot decode, clear the label rather than keeping the old
    // picture.
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        box->clear();
        return;
    }
    // Scaled to the label's current size with the aspect ratio kept: a 400x200 picture in a
    // 100x100 label shows as 100x50.
    box->setPixmap(pixmap.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void showPictureFile(QLabel *box, const QString &path)
{
    QFile file(path);
    // An empty path or a file that cannot be opened gives empty bytes, so the label is cleared.
    showPicture(box,
                !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

} // namespace InfoForms
