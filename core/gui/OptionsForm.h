#pragma once

#include "ChildForm.h"
#include "InfoForms.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Ui {
class OptionsForm;
}

// frmOptions: logo and signature pictures, the switches kept in table info, the school
// code, the registration tag, and the program's printer and page settings. Closing it only
// hides it. activate({"tab": n}) shows tab n (3: the printer settings).
class OptionsForm : public ChildForm
{
    Q_OBJECT
public:
    explicit OptionsForm(AppContext &context, QWidget *parent = nullptr);
    ~OptionsForm() override;

    void activate(const QVariantMap &args) override;

    void setFileChooser(InfoForms::FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    void load();
    void loadPictures();
    void loadPrinterTab();
    void applyRights();
    void showPageSettings();
    void showPagePicture(bool landscape);

    // Runs a write of one option row; on refusal or failure it shows why and returns false.
    bool write(bool allowed, const std::function<void()> &change);
    void signatureClicked(int row, bool on);
    void smsClicked(QCheckBox *box, bool on);
    void noteSwitchClicked(bool on);
    void noteEdited();
    void schoolCodeEdited();
    void browsePicture(int row);
    void save();
    void saveImages();
    void orientationClicked();
    void saveSettings();
    void setSelectedPrinter();
    void tabChanged(int index);
    bool mayEdit() const;

    InfoForms::FileChooser m_chooseFile;
    std::unique_ptr<Ui::OptionsForm> m_ui;
    std::array<QLabel *, 6> m_pictures{};      // rows 1 to 6
    std::array<QPushButton *, 6> m_browse{};   // rows 1 to 6
    std::array<QCheckBox *, 4> m_signatures{}; // rows 2 to 5
};
