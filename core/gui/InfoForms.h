#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class FormRegistry;
class QLabel;
class QWidget;

// Adds the institution information form ("frmInfo") and the Options form ("frmOptions").
void registerCoreInfoForms(FormRegistry &registry);

namespace InfoForms {
// Picks an existing file to open; an empty result means cancelled. Tests give their own.
using FileChooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
FileChooser defaultFileChooser();

// Shows bytes or a file in a picture box, scaled to the box (empty clears it).
void showPicture(QLabel *box, const QByteArray &bytes);
void showPictureFile(QLabel *box, const QString &path);
} // namespace InfoForms
