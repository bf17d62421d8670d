#include "OptionsForm.h"

#include "KeyFilters.h"
#include "Messages.h"
#include "ProgramPrinter.h"
#include "core/AppPaths.h"
#include "core/InstitutionInfo.h"
#include "core/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString ErrorTitle = QStringLiteral("Error");

// A sheet of paper drawn tall or wide, as the chosen orientation.
class PagePreview : public QWidget
{
public:
    explicit PagePreview(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picPagePreview"));
        setFixedSize(90, 90);
    }

    void setLandscape(bool landscape)
    {
        setProperty("landscape", landscape);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool wide = property("landscape").toBool();
        const int longSide = height() - 10;
        const int shortSide = longSide * 210 / 297;
        QRect page(0, 0, wide ? longSide : shortSide, wide ? shortSide : longSide);
        page.moveCenter(rect().center());
        QPainter p(this);
        p.fillRect(page, Qt::white);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(page);
    }
};

struct PictureRow
{
    int row;
    const char *title;
    const char *name;
};

const PictureRow AdminPictures[] = {
    {1, "Monogram", "Monogram"},
    {2, "Signature of Principal", "Principal"},
    {3, "Signature of Admission Incharge", "Admission"},
    {4, "Signature of Accounts Incharge", "Accountant"},
    {5, "Signature of Controller of Examination", "ExamController"},
};

QString pageSizeText(QPageSize::PageSizeId id)
{
    switch (id) {
    case QPageSize::A4:
        return QStringLiteral("A4");
    case QPageSize::Legal:
        return QStringLiteral("Legal");
    case QPageSize::Letter:
        return QStringLiteral("Letter");
    case QPageSize::A3:
        return QStringLiteral("A3");
    default:
        return QStringLiteral("(Custom)");
    }
}
} // namespace

OptionsForm::OptionsForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_chooseFile(InfoForms::defaultFileChooser())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabOptions"));
    m_tabs->addTab(buildAdminTab(), QStringLiteral("&Admin Section"));
    m_tabs->addTab(buildAlertsTab(), QStringLiteral("A&lerts"));
    m_tabs->addTab(buildGeneralTab(), QStringLiteral("&General"));
    m_tabs->addTab(buildPrinterTab(), QStringLiteral("&Printer Settings"));

    m_saveImages = new QPushButton(QStringLiteral("Save &Images From Database"), this);
    m_saveImages->setObjectName(QStringLiteral("cmdSaveImages"));
    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    auto *closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveImages);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    connect(m_tabs, &QTabWidget::currentChanged, this, &OptionsForm::tabChanged);
    connect(m_saveImages, &QPushButton::clicked, this, &OptionsForm::saveImages);
    connect(m_save, &QPushButton::clicked, this, &OptionsForm::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    load();
    tabChanged(m_tabs->currentIndex());
}

QWidget *OptionsForm::pictureGroup(int row, const QString &title, const QString &name,
                                   QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QStringLiteral("fra") + name);
    QLabel *box = InfoForms::makePictureBox(QStringLiteral("pic") + name, 150, 90, group);
    auto *browse = new QPushButton(QStringLiteral("Browse"), group);
    browse->setObjectName(QStringLiteral("cmdBrowse") + name);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(box, 0, Qt::AlignCenter);
    layout->addWidget(browse, 0, Qt::AlignCenter);
    m_pictures[size_t(row - 1)] = box;
    m_browse[size_t(row - 1)] = browse;
    connect(browse, &QPushButton::clicked, this, [this, row] { browsePicture(row); });
    return group;
}

QWidget *OptionsForm::buildAdminTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    int i = 0;
    for (const PictureRow &p : AdminPictures) {
        grid->addWidget(
            pictureGroup(p.row, QString::fromLatin1(p.title), QString::fromLatin1(p.name), tab),
            i / 3, i % 3);
        ++i;
    }

    const char *const signTexts[] = {
        "Use &Principal Sign on Reports", "Use A&dmission Incharge Sign on documents",
        "Use Acc&ountant Sign on Reports", "Use Co&ntroller of Exam Sign on Reports"};
    const char *const signNames[] = {"chkPrincipalSign", "chkAdmissionSign", "chkAccountantSign",
                                     "chkExamSign"};
    auto *signs = new QVBoxLayout;
    for (int k = 0; k < 4; ++k) {
        auto *box = new QCheckBox(QString::fromLatin1(signTexts[k]), tab);
        box->setObjectName(QString::fromLatin1(signNames[k]));
        const int row = k + 2;
        connect(box, &QCheckBox::clicked, this,
                [this, row](bool on) { signatureClicked(row, on); });
        m_signatures[size_t(k)] = box;
        signs->addWidget(box);
    }
    grid->addLayout(signs, 2, 0, 1, 2);

    auto *tagGroup = new QGroupBox(QStringLiteral("Registrartion Tag"), tab);
    tagGroup->setObjectName(QStringLiteral("fraRegTag"));
    m_regTag = new QLineEdit(tagGroup);
    m_regTag->setObjectName(QStringLiteral("txtRegTag"));
    m_regTag->setMaxLength(InstitutionInfo::ValuLength);
    auto *tagLayout = new QVBoxLayout(tagGroup);
    tagLayout->addWidget(m_regTag);
    grid->addWidget(tagGroup, 2, 2);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget *OptionsForm::buildAlertsTab()
{
    auto *tab = new QWidget;
    m_smsFee = new QCheckBox(QStringLiteral("Send SMS on receiving of &Fee"), tab);
    m_smsFee->setObjectName(QStringLiteral("chkSmsFee"));
    m_smsAttendance = new QCheckBox(QStringLiteral("Send SMS on a&ttendance (Absent, Leave)"), tab);
    m_smsAttendance->setObjectName(QStringLiteral("chkSmsAttendance"));
    m_noteSwitch = new QCheckBox(QStringLiteral("Use Fee &Reminder note."), tab);
    m_noteSwitch->setObjectName(QStringLiteral("chkReminderNote"));
    m_note = new QLineEdit(tab);
    m_note->setObjectName(QStringLiteral("txtReminderNote"));
    m_note->setMaxLength(InstitutionInfo::Valu2Length);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(m_smsFee);
    layout->addWidget(m_smsAttendance);
    layout->addWidget(m_noteSwitch);
    layout->addWidget(m_note);
    layout->addStretch();

    connect(m_smsFee, &QCheckBox::clicked, this, [this](bool on) { smsClicked(m_smsFee, on); });
    connect(m_smsAttendance, &QCheckBox::clicked, this,
            [this](bool on) { smsClicked(m_smsAttendance, on); });
    connect(m_noteSwitch, &QCheckBox::clicked, this, &OptionsForm::noteSwitchClicked);
    connect(m_note, &QLineEdit::editingFinished, this, &OptionsForm::noteEdited);
    return tab;
}

QWidget *OptionsForm::buildGeneralTab()
{
    auto *tab = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("SLC Heading"), tab);
    group->setObjectName(QStringLiteral("fraSLCHeading"));
    m_schoolCode = new QLineEdit(group);
    m_schoolCode->setObjectName(QStringLiteral("txtSchoolCode"));
    m_schoolCode->setValidator(DigitsOnly(m_schoolCode));
    m_schoolCode->setMaxLength(9);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("School &Code"), m_schoolCode);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addWidget(
        pictureGroup(6, QStringLiteral("Heading"), QStringLiteral("SLCHeading"), group));

    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->addWidget(group);
    tabLayout->addStretch();
    connect(m_schoolCode, &QLineEdit::editingFinished, this, &OptionsForm::schoolCodeEdited);
    return tab;
}

QWidget *OptionsForm::buildPrinterTab()
{
    auto *tab = new QWidget;
    m_printers = new QListWidget(tab);
    m_printers->setObjectName(QStringLiteral("lstPrinters"));
    auto *printersLabel = new QLabel(QStringLiteral("&Installed Printers:"), tab);
    printersLabel->setBuddy(m_printers);

    m_pageSize = new QComboBox(tab);
    m_pageSize->setObjectName(QStringLiteral("cboPageSize"));
    m_pageSize->setEditable(false);
    auto *sizeLabel = new QLabel(QStringLiteral("Page Si&ze"), tab);
    sizeLabel->setBuddy(m_pageSize);

    auto *orientation = new QGroupBox(QStringLiteral("Page Orientation"), tab);
    orientation->setObjectName(QStringLiteral("fraOrientation"));
    m_portrait = new QRadioButton(QStringLiteral("Por&trait"), orientation);
    m_portrait->setObjectName(QStringLiteral("optPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
    m_landscape->setObjectName(QStringLiteral("optLandscape"));
    m_preview = new PagePreview(orientation);
    auto *radios = new QVBoxLayout;
    radios->addWidget(m_portrait);
    radios->addWidget(m_landscape);
    auto *orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addLayout(radios);
    orientationLayout->addWidget(m_preview);

    auto *saveSettings = new QPushButton(QStringLiteral("Save Settin&gs"), tab);
    saveSettings->setObjectName(QStringLiteral("cmdSaveSettings"));
    auto *setDefault = new QPushButton(QStringLiteral("Set Selected Printer as &Default"), tab);
    setDefault->setObjectName(QStringLiteral("cmdSetDefault"));

    auto *right = new QVBoxLayout;
    right->addWidget(sizeLabel);
    right->addWidget(m_pageSize);
    right->addWidget(orientation);
    right->addStretch();
    right->addWidget(saveSettings);
    right->addWidget(setDefault);
    auto *left = new QVBoxLayout;
    left->addWidget(printersLabel);
    left->addWidget(m_printers);
    auto *layout = new QHBoxLayout(tab);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(m_portrait, &QRadioButton::clicked, this, &OptionsForm::orientationClicked);
    connect(m_landscape, &QRadioButton::clicked, this, &OptionsForm::orientationClicked);
    connect(saveSettings, &QPushButton::clicked, this, &OptionsForm::saveSettings);
    connect(setDefault, &QPushButton::clicked, this, &OptionsForm::setSelectedPrinter);
    return tab;
}

void OptionsForm::activate(const QVariantMap &args)
{
    load();
    const int tab = args.value(QStringLiteral("tab"), -1).toInt();
    if (tab >= 0 && tab < m_tabs->count())
        m_tabs->setCurrentIndex(tab);
}

void OptionsForm::load()
{
    loadPrinterTab();
    loadPictures();
    try {
        InstitutionInfo info(db());
        info.prepareOptionRows();
        m_regTag->setText(info.regTag());
        for (int k = 0; k < 4; ++k)
            m_signatures[size_t(k)]->setChecked(info.useSignature(k + 2));
        m_smsFee->setChecked(info.smsOnFeeReceipt());
        m_smsAttendance->setChecked(info.smsOnAttendance());
        m_noteSwitch->setChecked(info.useReminderNote());
        m_schoolCode->setText(QString::number(info.schoolCode()));
        m_note->setText(info.reminderNote());
    } catch (const std::exception &e) {
        messages().error(this, ErrorTitle, QString::fromUtf8(e.what()));
    }
    m_note->setEnabled(m_noteSwitch->isChecked());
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
    m_save->setEnabled(edit);
    m_schoolCode->setReadOnly(!edit);
    const bool sms = InstitutionInfo::canSetSmsAlerts(session());
    m_smsFee->setEnabled(sms);
    m_smsAttendance->setEnabled(sms);
}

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
    if (!write(mayEdit(), [&] { InstitutionInfo(db()).setUseSignature(row, on); }))
        m_signatures[size_t(row - 2)]->setChecked(!on);
}

void OptionsForm::smsClicked(QCheckBox *box, bool on)
{
    const bool done = write(InstitutionInfo::canSetSmsAlerts(session()), [&] {
        InstitutionInfo info(db());
        if (box == m_smsFee)
            info.setSmsOnFeeReceipt(on);
        else
            info.setSmsOnAttendance(on);
    });
    if (!done)
        box->setChecked(!on);
}

void OptionsForm::noteSwitchClicked(bool on)
{
    if (!write(true, [&] { InstitutionInfo(db()).setUseReminderNote(on); }))
        m_noteSwitch->setChecked(!on);
    m_note->setEnabled(m_noteSwitch->isChecked());
}

void OptionsForm::noteEdited()
{
    write(true, [&] { InstitutionInfo(db()).setReminderNote(m_note->text()); });
}

void OptionsForm::schoolCodeEdited()
{
    if (m_schoolCode->isReadOnly())
        return;
    write(true,
          [&] { InstitutionInfo(db()).setSchoolCode(m_schoolCode->text().toInt(), session()); });
}

void OptionsForm::browsePicture(int row)
{
    if (!mayEdit()) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    const QString path = m_chooseFile(this, QStringLiteral("Select Picture"),
                                      QStringLiteral("Graphics Files (*.jpg *.jpeg)"));
    if (path.isEmpty())
        return;
    const QString folder = AppPaths::institutionFolder();
    write(true, [&] {
        if (InstitutionInfo(db()).storePictureFile(row, path, folder))
            InfoForms::showPictureFile(m_pictures[size_t(row - 1)],
                                       InstitutionInfo::existingPictureFile(row, folder));
    });
}

void OptionsForm::save()
{
    write(mayEdit(), [&] { InstitutionInfo(db()).setRegTag(m_regTag->text(), session()); });
}

void OptionsForm::saveImages()
{
    write(true, [&] {
        InstitutionInfo info(db());
        info.exportPictures(AppPaths::institutionFolder());
        info.writeTitleLines(context().settings, QStringLiteral(", City : "));
    });
    loadPictures();
}

void OptionsForm::loadPrinterTab()
{
    m_printers->clear();
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    QString current = ProgramPrinter::printerName(context().settings);
    if (current.isEmpty())
        current = QPrinterInfo::defaultPrinterName();
    const auto found = m_printers->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        m_printers->setCurrentItem(found.first());
    showPageSettings();
}

void OptionsForm::showPageSettings()
{
    m_pageSize->clear();
    m_pageSize->addItems({QStringLiteral("A4"), QStringLiteral("Legal"), QStringLiteral("Letter")});
    const QString size = pageSizeText(ProgramPrinter::pageSize(context().settings));
    if (m_pageSize->findText(size) < 0)
        m_pageSize->addItem(size);
    m_pageSize->setCurrentText(size);

    const bool landscape =
        ProgramPrinter::orientation(context().settings) == QPageLayout::Landscape;
    m_landscape->setChecked(landscape);
    m_portrait->setChecked(!landscape);
    static_cast<PagePreview *>(m_preview)->setLandscape(landscape);
}

void OptionsForm::orientationClicked()
{
    const bool landscape = m_landscape->isChecked();
    ProgramPrinter::setOrientation(context().settings,
                                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    static_cast<PagePreview *>(m_preview)->setLandscape(landscape);
}

void OptionsForm::saveSettings()
{
    const QString size = m_pageSize->currentText();
    const QPageSize::PageSizeId id = size == QLatin1String("A4")      ? QPageSize::A4
                                     : size == QLatin1String("Legal") ? QPageSize::Legal
                                                                      : QPageSize::Letter;
    LocalSettings &settings = context().settings;
    ProgramPrinter::setPageSize(settings, id);
    ProgramPrinter::setOrientation(settings, m_landscape->isChecked() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    showPageSettings();
    messages().information(this, QStringLiteral("Setting"),
                           QStringLiteral("Setting saved succesfully."));
}

void OptionsForm::setSelectedPrinter()
{
    const QListWidgetItem *item = m_printers->currentItem();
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
    m_save->setVisible(index == 0);
    m_saveImages->setVisible(index == 0);
}
