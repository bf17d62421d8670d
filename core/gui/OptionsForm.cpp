/*
 * Edits the institution's option rows and this computer's print settings from one tabbed form.
 * Each switch, field or button stores its own change at once through write, which checks the
 * right, runs the change against InstitutionInfo on the form's database and shows any exception as
 * an error. A refused or failed switch is flipped back. Printer, page size and orientation go to
 * the local settings through ProgramPrinter instead of the database. load fills every tab and
 * reapplies the rights, both on construction and each time activate brings the form back.
 */
#include "OptionsForm.h"
#include "ui_OptionsForm.h"

#include "KeyFilters.h"
#include "Messages.h"
#include "ProgramPrinter.h"
#include "core/AppPaths.h"
#include "core/InstitutionInfo.h"
#include "core/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
const QString ErrorTitle = QStringLiteral("Error");

// A sheet of paper drawn tall or wide, as the chosen orientation.
QPixmap pagePicture(QSize size, bool wide, const QPalette &palette)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    // The long side is the picture's height less 10 pixels, and the short side is in the ratio 210
    // to 297. For a 110-pixel-high label the sheet is 100 by 70, because integer division drops
    // 70.7. It is drawn 70 wide when tall and 100 wide when wide, centred in the picture.
    const int longSide = size.height() - 10;
    const int shortSide = longSide * 210 / 297;
    QRect page(0, 0, wide ? longSide : shortSide, wide ? shortSide : longSide);
    page.moveCenter(picture.rect().center());
    QPainter p(&picture);
    p.fillRect(page, Qt::white);
    p.setPen(palette.color(QPalette::WindowText));
    p.drawRect(page);
    return picture;
}

} // namespace

OptionsForm::OptionsForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_chooseFile(InfoForms::defaultFileChooser()),
      m_ui(std::make_unique<Ui::OptionsForm>())
{
    m_ui->setupUi(this);
    Ui::OptionsForm &ui = *m_ui;
    // The arrays line up with the picture rows. The picture and browse button of a row sit at
    // index row - 1, and the signature switches of rows 2 to 5 sit at index row - 2.
    m_pictures = {ui.picMonogram,   ui.picPrincipal,      ui.picAdmission,
                  ui.picAccountant, ui.picExamController, ui.picSLCHeading};
    m_browse = {ui.cmdBrowseMonogram,   ui.cmdBrowsePrincipal,      ui.cmdBrowseAdmission,
                ui.cmdBrowseAccountant, ui.cmdBrowseExamController, ui.cmdBrowseSLCHeading};
    m_signatures = {ui.chkPrincipalSign, ui.chkAdmissionSign, ui.chkAccountantSign, ui.chkExamSign};
    ui.txtRegTag->setMaxLength(InstitutionInfo::ValuLength);
    ui.txtReminderNote->setMaxLength(InstitutionInfo::Valu2Length);
    ui.txtSchoolCode->setValidator(DigitsOnly(ui.txtSchoolCode));

    // Each lambda captures its own row by value, so each button browses for its own picture.
    for (int row = InstitutionInfo::FirstPictureRow; row <= InstitutionInfo::LastPictureRow; ++row)
        connect(m_browse[size_t(row - 1)], &QPushButton::clicked, this,
                [this, row] { browsePicture(row); });
    // Switch k stands for row k + 2; signatureClicked turns the row back into index row - 2 when
    // it has to undo a click.
    for (int k = 0; k < 4; ++k) {
        const int row = k + 2;
        connect(m_signatures[size_t(k)], &QCheckBox::clicked, this,
                [this, row](bool on) { signatureClicked(row, on); });
    }
    // Both SMS switches share one handler, which tells them apart by the checkbox pointer.
    connect(ui.chkSmsFee, &QCheckBox::clicked, this,
            [this](bool on) { smsClicked(m_ui->chkSmsFee, on); });
    connect(ui.chkSmsAttendance, &QCheckBox::clicked, this,
            [this](bool on) { smsClicked(m_ui->chkSmsAttendance, on); });
    connect(ui.chkReminderNote, &QCheckBox::clicked, this, &OptionsForm::noteSwitchClicked);
    connect(ui.txtReminderNote, &QLineEdit::editingFinished, this, &OptionsForm::noteEdited);
    connect(ui.txtSchoolCode, &QLineEdit::editingFinished, this, &OptionsForm::schoolCodeEdited);
    connect(ui.optPortrait, &QRadioButton::clicked, this, &OptionsForm::orientationClicked);
    connect(ui.optLandscape, &QRadioButton::clicked, this, &OptionsForm::orientationClicked);
    connect(ui.cmdSaveSettings, &QPushButton::clicked, this, &OptionsForm::saveSettings);
    connect(ui.cmdSetDefault, &QPushButton::clicked, this, &OptionsForm::setSelectedPrinter);
    connect(ui.tabOptions, &QTabWidget::currentChanged, this, &OptionsForm::tabChanged);
    connect(ui.cmdSaveImages, &QPushButton::clicked, this, &OptionsForm::saveImages);
    connect(ui.cmdSave, &QPushButton::clicked, this, &OptionsForm::save);
    connect(ui.cmdClose, &QPushButton::clicked, this, &OptionsForm::closeForm);

    // tabChanged is called by hand because the currentChanged connection was made after setupUi
    // had already chosen a tab.
    load();
    tabChanged(ui.tabOptions->currentIndex());
}

OptionsForm::~OptionsForm() = default;

void OptionsForm::activate(const QVariantMap &args)
{
    // The form reloads on every activation, so values changed elsewhere show again. An args "tab"
    // that is absent (-1) or outside 0 to count - 1 leaves the current tab as it was.
    load();
    const int tab = args.value(QStringLiteral("tab"), -1).toInt();
    if (tab >= 0 && tab < m_ui->tabOptions->count())
        m_ui->tabOptions->setCurrentIndex(tab);
}

void OptionsForm::load()
{
    loadPrinterTab();
    loadPictures();
    // A failure reading the institution rows shows one error and leaves the remaining fields as
    // they were. The note field's enabling and the rights are still applied afterwards.
    try {
        InstitutionInfo info(db());
        info.prepareOptionRows();
        m_ui->txtRegTag->setText(info.regTag());
        for (int k = 0; k < 4; ++k)
            m_signatures[size_t(k)]->setChecked(info.useSignature(k + 2));
        m_ui->chkSmsFee->setChecked(info.smsOnFeeReceipt());
        m_ui->chkSmsAttendance->setChecked(info.smsOnAttendance());
        m_ui->chkReminderNote->setChecked(info.useReminderNote());
        m_ui->txtSchoolCode->setText(QString::number(info.schoolCode()));
        m_ui->txtReminderNote->setText(info.reminderNote());
    } catch (const std::exception &e) {
        messages().error(this, ErrorTitle, QString::fromUtf8(e.what()));
    }
    // The note text is editable only while its switch is on, here and in noteSwitchClicked.
    m_ui->txtReminderNote->setEnabled(m_ui->chkReminderNote->isChecked());
    applyRights();
}

void OptionsForm::loadPictures()
{
    const QString folder = AppPaths::institutionFolder();
    for (int row = InstitutionInfo::FirstPictureRow; row <= InstitutionInfo::LastPictureRow; ++row)
        InfoForms::showPictureFile(m_pictures[size_t(row - 1)],
                                   InstitutionInfo::existingPictureFile(row, folder));
}

bool OptionsForm::mayEdit() const
{
    // Editing is allowed when Access::refusal finds nothing to refuse under InstitutionInfo's edit
    // rule.
    return !Access::refusal(session(), InstitutionInfo::editRule());
}

void OptionsForm::applyRights()
{
    // The institution's pictures, signature switches and school code take the rights the
    // institution information form asks for its logo.
    const bool edit = mayEdit();
    for (QPushButton *b : m_browse)
        b->setEnabled(edit);
    for (QCheckBox *box : m_signatures)
        box->setEnabled(edit);
    m_ui->cmdSave->setEnabled(edit);
    // The school code turns read-only rather than disabled, and schoolCodeEdited reads this same
    // state to decide whether to store.
    m_ui->txtSchoolCode->setReadOnly(!edit);
    // The SMS switches follow their own right, separately from mayEdit.
    const bool sms = InstitutionInfo::canSetSmsAlerts(session());
    m_ui->chkSmsFee->setEnabled(sms);
    m_ui->chkSmsAttendance->setEnabled(sms);
}

// Runs one change under a right. When the right is refused, it shows the Access error and returns
// false without running the change. When change throws, it shows the exception's text and returns
// false. Otherwise it returns true, and callers use a false result to undo a checkbox the operator
// already toggled.
bool OptionsForm::write(bool allowed, const std::function<void()> &change)
{
    if (!allowed) {
        messages().error(this, Access::Title, Access::NoSave);
        return false;
    }
    try {
        change();
        return true;
    } catch (const std::exception &e) {
        messages().error(this, ErrorTitle, QString::fromUtf8(e.what()));
        return false;
    }
}

void OptionsForm::signatureClicked(int row, bool on)
{
    // The checkbox already shows the new state when clicked is emitted, so a refusal or failure
    // sets it back to !on to match what is stored.
    if (!write(mayEdit(), [&] { InstitutionInfo(db()).setUseSignature(row, on); }))
        m_signatures[size_t(row - 2)]->setChecked(!on);
}

void OptionsForm::smsClicked(QCheckBox *box, bool on)
{
    const bool done = write(InstitutionInfo::canSetSmsAlerts(session()), [&] {
        InstitutionInfo info(db());
        if (box == m_ui->chkSmsFee)
            info.setSmsOnFeeReceipt(on);
        else
            info.setSmsOnAttendance(on);
    });
    // The toggled box is reset to its previous state whether the right was missing or the write
    // threw.
    if (!done)
        box->setChecked(!on);
}

void OptionsForm::noteSwitchClicked(bool on)
{
    // On failure the switch goes back, and the note field then follows whatever state the switch
    // ends in.
    if (!write(true, [&] { InstitutionInfo(db()).setUseReminderNote(on); }))
        m_ui->chkReminderNote->setChecked(!on);
    m_ui->txtReminderNote->setEnabled(m_ui->chkReminderNote->isChecked());
}

void OptionsForm::noteEdited()
{
    // The note is stored each time editing finishes; a failure is only reported and the typed text
    // stays.
    write(true, [&] { InstitutionInfo(db()).setReminderNote(m_ui->txtReminderNote->text()); });
}

void OptionsForm::schoolCodeEdited()
{
    // Without the right the field is read-only, and nothing is stored from it.
    if (m_ui->txtSchoolCode->isReadOnly())
        return;
    write(true, [&] {
        // An empty field reaches setSchoolCode as 0, since toInt gives 0 for text it cannot read.
        InstitutionInfo(db()).setSchoolCode(m_ui->txtSchoolCode->text().toInt(), session());
    });
}

void OptionsForm::browsePicture(int row)
{
    if (!mayEdit()) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    const QString path = m_chooseFile(this, QStringLiteral("Select Picture"),
                                      QStringLiteral("Graphics Files (*.jpg *.jpeg)"));
    // An empty path from the chooser ends here without any change.
    if (path.isEmpty())
        return;
    const QString folder = AppPaths::institutionFolder();
    write(true, [&] {
        // The preview is refreshed only when storePictureFile reports success. It then shows
        // whatever file existingPictureFile finds in the institution folder, not the chosen path.
        if (InstitutionInfo(db()).storePictureFile(row, path, folder))
            InfoForms::showPictureFile(m_pictures[size_t(row - 1)],
                                       InstitutionInfo::existingPictureFile(row, folder));
    });
}

void OptionsForm::save()
{
    // This button saves only the registration tag; the other fields store themselves as they
    // change.
    write(mayEdit(), [&] { InstitutionInfo(db()).setRegTag(m_ui->txtRegTag->text(), session()); });
}

void OptionsForm::saveImages()
{
    // writeTitleLines gets the local settings and the text ", City : ". loadPictures runs even
    // when the export fails, showing whichever files the folder holds.
    write(true, [&] {
        InstitutionInfo info(db());
        info.exportPictures(AppPaths::institutionFolder());
        info.writeTitleLines(context().settings, QStringLiteral(", City : "));
    });
    loadPictures();
}

void OptionsForm::loadPrinterTab()
{
    m_ui->lstPrinters->clear();
    m_ui->lstPrinters->addItems(QPrinterInfo::availablePrinterNames());
    // The program's own stored printer comes first, and the system default is used only when none
    // is stored. A name that is no longer in the list leaves nothing selected.
    QString current = ProgramPrinter::printerName(context().settings);
    if (current.isEmpty())
        current = QPrinterInfo::defaultPrinterName();
    const auto found = m_ui->lstPrinters->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        m_ui->lstPrinters->setCurrentItem(found.first());
    showPageSettings();
}

void OptionsForm::showPageSettings()
{
    m_ui->cboPageSize->clear();
    m_ui->cboPageSize->addItems(ProgramPrinter::pageSizeChoices());
    const QString size = ProgramPrinter::pageSizeName(ProgramPrinter::pageSize(context().settings));
    // A stored page size that is not among the choices is appended, so the combo box can still
    // show it.
    if (m_ui->cboPageSize->findText(size) < 0)
        m_ui->cboPageSize->addItem(size);
    m_ui->cboPageSize->setCurrentText(size);

    const bool landscape =
        ProgramPrinter::orientation(context().settings) == QPageLayout::Landscape;
    m_ui->optLandscape->setChecked(landscape);
    m_ui->optPortrait->setChecked(!landscape);
    showPagePicture(landscape);
}

void OptionsForm::showPagePicture(bool landscape)
{
    QLabel *preview = m_ui->picPagePreview;
    preview->setPixmap(pagePicture(preview->size(), landscape, palette()));
    // The drawn orientation is also kept as the label's landscape property.
    preview->setProperty("landscape", landscape);
}

void OptionsForm::orientationClicked()
{
    const bool landscape = m_ui->optLandscape->isChecked();
    // The orientation is stored as soon as it is clicked, before Save Settings; saveSettings
    // stores it again along with the page size.
    ProgramPrinter::setOrientation(context().settings,
                                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    showPagePicture(landscape);
}

void OptionsForm::saveSettings()
{
    const QPageSize::PageSizeId id =
        ProgramPrinter::pageSizeOfChoice(m_ui->cboPageSize->currentText());
    LocalSettings &settings = context().settings;
    ProgramPrinter::setPageSize(settings, id);
    ProgramPrinter::setOrientation(
        settings, m_ui->optLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    showPageSettings();
    // The settings are stored in either case; an empty printer list only changes which message
    // follows.
    if (m_ui->lstPrinters->count() == 0)
        messages().warning(this, QStringLiteral("Setting"), ProgramPrinter::NoPrinterMessage);
    else
        messages().information(this, QStringLiteral("Setting"),
                               QStringLiteral("Setting saved succesfully."));
}

void OptionsForm::setSelectedPrinter()
{
    const QListWidgetItem *item = m_ui->lstPrinters->currentItem();
    // Nothing happens when no printer is selected in the list.
    if (!item)
        return;
    // Only the program's own printer changes; the desktop's default stays as it is.
    ProgramPrinter::setPrinterName(context().settings, item->text());
    showPageSettings();
    messages().information(this, QStringLiteral("Default Printer"),
                           item->text() + QStringLiteral(" : is now set as default printer."));
}

void OptionsForm::tabChanged(int index)
{
    // Save and Save Images act on the first tab only, so they are hidden on every other tab.
    m_ui->cmdSave->setVisible(index == 0);
    m_ui->cmdSaveImages->setVisible(index == 0);
}
