#pragma once

#include "core/gui/ChildForm.h"

#include <memory>

class QStandardItem;
class QStandardItemModel;

namespace Ui {
class SyllabusForm;
}

// frmSyllabus: the month-by-month plan of each subject of a class in the current session.
class SyllabusForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SyllabusForm(AppContext &context, QWidget *parent = nullptr);
    ~SyllabusForm() override;
    void activate(const QVariantMap &args) override;
    // A cell still being typed in (the others are saved as they are left).
    bool hasUnsavedChanges() const override;

    // Starts writing the plan of the class showing to a spreadsheet at path, as a job;
    // exported() tells how it ended.
    void exportTo(const QString &path);

Q_SIGNALS:
    void exported(bool ok, const QString &path);

private:
    void fillLists();
    void showPlan();
    void cellEdited(QStandardItem *item);
    void exportClicked();

    std::unique_ptr<Ui::SyllabusForm> m_ui;
    QStandardItemModel *m_model = nullptr;
    QString m_shownSession;
    qint64 m_shownClass = 0;
    bool m_openWhenExported = false;
};
