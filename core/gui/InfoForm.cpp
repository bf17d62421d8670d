/*
 * Shows and edits the institution's details and logo. The constructor caps and wires the boxes,
 * then loads; activate loads again each time the form is shown. load sets the buttons from the
 * session's rights, then reads the details and picture 1 through InstitutionInfo. save and
 * browseLogo check the edit rule again before writing. Any exception from InstitutionInfo is
 * caught and shown through messages, so none leaves these slots.
 */
#include "InfoForm.h"
#include "ui_InfoForm.h"

#include "Messages.h"
#include "core/AppPaths.h"
#include "core/InstitutionInfo.h"
#include "core/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString InfoTitle = QStringLiteral("Information");
}

InfoForm::InfoForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_chooseFile(InfoForms::defaultFileChooser()),
      m_ui(std::make_unique<Ui::InfoForm>())
{
    m_ui->setupUi(this);
    // Each box stops taking characters at InstitutionInfo::ValuLength.
    for (QLineEdit *box : boxes())
        box->setMaxLength(InstitutionInfo::ValuLength);

    connect(m_ui->cmdBrowse, &QPushButton::clicked, this, &InfoForm::browseLogo);
    connect(m_ui->cmdSave, &QPushButton::clicked, this, &InfoForm::save);
    connect(m_ui->cmdClear, &QPushButton::clicked, this, &InfoForm::clear);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &InfoForm::closeForm);

    // Loading here means the form opens already filled.
    load();
}

InfoForm::~InfoForm() = default;

QList<QLineEdit *> InfoForm::boxes() const
{
    return {m_ui->txtName,    m_ui->txtAddress,     m_ui->txtCity,
            m_ui->txtContact, m_ui->txtHeadContact, m_ui->txtHead,
            m_ui->txtType,    m_ui->txtWebsite,     m_ui->txtEmail};
}

void InfoForm::activate(const QVariantMap &args)
{
    Q_UNUSED(args);
    // Reloading on each activation picks up rights and data changed since the form was last shown.
    load();
}

void InfoForm::load()
{
    // Rights are applied before the read, so Save and Browse match the session even when the read
    // throws.
    applyRights();
    try {
        InstitutionInfo info(db());
        info.ensureFormRows();
        const InstitutionInfo::Details d = info.readDetails();
        m_ui->txtName->setText(d.name);
        m_ui->txtAddress->setText(d.address);
        m_ui->txtCity->setText(d.city);
        m_ui->txtContact->setText(d.contact);
        m_ui->txtHeadContact->setText(d.headContact);
        m_ui->txtHead->setText(d.head);
        m_ui->txtType->setText(d.type);
        m_ui->txtWebsite->setText(d.website);
        m_ui->txtEmail->setText(d.email);
        // The logo is picture 1; empty or undecodable bytes leave the picture box cleared.
        InfoForms::showPicture(m_ui->picLogo, info.picture(1));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}

void InfoForm::applyRights()
{
    // Save and Browse are enabled only when Access::refusal gives nothing for the edit rule.
    const bool allowed = !Access::refusal(session(), InstitutionInfo::editRule());
    m_ui->cmdSave->setEnabled(allowed);
    m_ui->cmdBrowse->setEnabled(allowed);
}

void InfoForm::save()
{
    // The rule is checked here as well, not only through the enabled state of the button.
    if (const auto refused = Access::refusal(session(), InstitutionInfo::editRule())) {
        messages().error(this, Access::Title, *refused);
        return;
    }
    // Only a name of nothing but spaces is refused; the name is then saved as typed, spaces
    // included.
    if (m_ui->txtName->text().trimmed().isEmpty()) {
        messages().error(this, InfoTitle, InstitutionInfo::NameMissing);
        m_ui->txtName->setFocus();
        return;
    }
    InstitutionInfo::Details d;
    d.name = m_ui->txtName->text();
    d.address = m_ui->txtAddress->text();
    d.city = m_ui->txtCity->text();
    d.contact = m_ui->txtContact->text();
    d.headContact = m_ui->txtHeadContact->text();
    d.head = m_ui->txtHead->text();
    d.type = m_ui->txtType->text();
    d.website = m_ui->txtWebsite->text();
    d.email = m_ui->txtEmail->text();
    try {
        InstitutionInfo info(db());
        info.saveDetails(d);
        // Runs only when saveDetails did not throw; an exception skips it and the success message.
        info.writeTitleLines(context().settings, QStringLiteral(" "));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return;
    }
    messages().information(this, InfoTitle, QStringLiteral("Information Saved"));
}

void InfoForm::clear()
{
    // Only the screen is emptied: nothing is written until Save, and the stored logo stays until
    // another one is stored.
    for (QLineEdit *box : boxes())
        box->clear();
    m_ui->picLogo->clear();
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
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    try {
        InstitutionInfo info(db());
        // The picture box is refreshed only when storePictureFile reports success.
        if (info.storePictureFile(1, path, AppPaths::institutionFolder()))
            InfoForms::showPicture(m_ui->picLogo, info.picture(1));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}
