#include "InfoForm.h"

#include "Messages.h"
#include "core/AppPaths.h"
#include "core/InstitutionInfo.h"
#include "core/Session.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString InfoTitle = QStringLiteral("Information");
}

InfoForm::InfoForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_chooseFile(InfoForms::defaultFileChooser())
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Institution Iformation"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraInfo"));
    frame->setFrameShape(QFrame::StyledPanel);
    m_fields = new QFormLayout(frame);

    m_logo = InfoForms::makePictureBox(QStringLiteral("picLogo"), 160, 120, frame);
    m_browse = new QPushButton(QStringLiteral("Browse for logo..."), frame);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(m_logo);
    logoRow->addWidget(m_browse, 0, Qt::AlignBottom);
    logoRow->addStretch();
    m_fields->addRow(QStringLiteral("Institution Logo:"), logoRow);

    m_name = addBox(QStringLiteral("Institution &Name:"), QStringLiteral("txtName"));
    m_address = addBox(QStringLiteral("Institution &Address:"), QStringLiteral("txtAddress"));
    m_city = addBox(QStringLiteral("C&ity:"), QStringLiteral("txtCity"));
    // No city is guessed for the school: an empty city only shows a hint.
    m_city->setPlaceholderText(QStringLiteral("City"));
    m_contact =
        addBox(QStringLiteral("Institution &Contact Number:"), QStringLiteral("txtContact"));
    m_headContact =
        addBox(QStringLiteral("Contact Number of the &Head:"), QStringLiteral("txtHeadContact"));
    m_head = addBox(QStringLiteral("Institution H&ead:"), QStringLiteral("txtHead"));
    m_type = addBox(QStringLiteral("Institution &Type:"), QStringLiteral("txtType"));
    m_website = addBox(QStringLiteral("&Web Site:"), QStringLiteral("txtWebsite"));
    m_email = addBox(QStringLiteral("E&mail Address:"), QStringLiteral("txtEmail"));

    m_save = new QPushButton(QStringLiteral("&Save"), frame);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    auto *clearButton = new QPushButton(QStringLiteral("C&lear"), frame);
    clearButton->setObjectName(QStringLiteral("cmdClear"));
    auto *closeButton = new QPushButton(QStringLiteral("Cl&ose"), frame);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(clearButton);
    buttons->addWidget(closeButton);
    m_fields->addRow(buttons);

    // The frame stays centred however large the window is.
    auto *outer = new QGridLayout(this);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    outer->addWidget(frame, 1, 1);
    frame->setMinimumWidth(520);

    connect(m_browse, &QPushButton::clicked, this, &InfoForm::browseLogo);
    connect(m_save, &QPushButton::clicked, this, &InfoForm::save);
    connect(clearButton, &QPushButton::clicked, this, &InfoForm::clear);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    load();
}

QLineEdit *InfoForm::addBox(const QString &label, const QString &objectName)
{
    auto *box = new QLineEdit(m_fields->parentWidget());
    box->setObjectName(objectName);
    box->setMaxLength(InstitutionInfo::ValuLength);
    m_fields->addRow(label, box);
    return box;
}

void InfoForm::activate(const QVariantMap &args)
{
    Q_UNUSED(args);
    load();
}

void InfoForm::load()
{
    applyRights();
    try {
        InstitutionInfo info(db());
        info.ensureFormRows();
        const InstitutionInfo::Details d = info.readDetails();
        m_name->setText(d.name);
        m_address->setText(d.address);
        m_city->setText(d.city);
        m_contact->setText(d.contact);
        m_headContact->setText(d.headContact);
        m_head->setText(d.head);
        m_type->setText(d.type);
        m_website->setText(d.website);
        m_email->setText(d.email);
        InfoForms::showPicture(m_logo, info.picture(1));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}

void InfoForm::applyRights()
{
    const bool allowed = !Access::refusal(session(), InstitutionInfo::editRule());
    m_save->setEnabled(allowed);
    m_browse->setEnabled(allowed);
}

void InfoForm::save()
{
    if (const auto refused = Access::refusal(session(), InstitutionInfo::editRule())) {
        messages().error(this, Access::Title, *refused);
        return;
    }
    if (m_name->text().trimmed().isEmpty()) {
        messages().error(this, InfoTitle, InstitutionInfo::NameMissing);
        m_name->setFocus();
        return;
    }
    InstitutionInfo::Details d;
    d.name = m_name->text();
    d.address = m_address->text();
    d.city = m_city->text();
    d.contact = m_contact->text();
    d.headContact = m_headContact->text();
    d.head = m_head->text();
    d.type = m_type->text();
    d.website = m_website->text();
    d.email = m_email->text();
    try {
        InstitutionInfo info(db());
        info.saveDetails(d);
        info.writeTitleLines(context().settings, QStringLiteral(" "));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return;
    }
    messages().information(this, InfoTitle, QStringLiteral("Information Saved"));
}

void InfoForm::clear()
{
    for (QLineEdit *box :
         {m_name, m_address, m_city, m_contact, m_headContact, m_head, m_type, m_website, m_email})
        box->clear();
    m_logo->clear();
}

void InfoForm::browseLogo()
{
    if (const auto refused = Access::refusal(session(), InstitutionInfo::editRule())) {
        messages().error(this, Access::Title, *refused);
        return;
    }
    const QString path =
        m_chooseFile(this, QStringLiteral("Institution Logo"),
                     QStringLiteral("Graphics Files (*.bmp *.ico *.jpg *.jpeg *.gif *.png)"));
    if (path.isEmpty())
        return;
    try {
        InstitutionInfo info(db());
        if (info.storePictureFile(1, path, AppPaths::institutionFolder()))
            InfoForms::showPicture(m_logo, info.picture(1));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}
