#pragma once

#include "core/gui/ChildForm.h"
#include "exams/MarksEntry.h"

#include <QSet>

#include <memory>

namespace Ui {
class MarksEntryForm;
}
class MarksSpeaker;
class QStandardItem;
class QStandardItemModel;

// frmMarksEntry: the marks of the active examination for one class section and subject,
// typed down the grid, saved together, printed, exported and read aloud for checking.
class MarksEntryForm : public ChildForm
{
    Q_OBJECT
public:
    explicit MarksEntryForm(AppContext &context, QWidget *parent = nullptr);
    ~MarksEntryForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return !m_pending.isEmpty(); }

    // Replaces the voice that reads the marks (the form owns it).
    void setSpeaker(MarksSpeaker *speaker);
    // Writes the grid's rows to a spreadsheet at path; exported() tells how it ended.
    void exportTo(const QString &path);

Q_SIGNALS:
    void exported(bool ok, const QString &path);

private:
    bool canType() const;
    MarksEntry::Selection selection() const;
    void fillSections();
    void fillSubjects();
    void subjectChosen();
    void loadGrid();
    void markEdited(QStandardItem *item);
    void showWords();
    bool save();
    void refreshRows();
    void report();
    void exportClicked();
    void speak();

    std::unique_ptr<Ui::MarksEntryForm> m_ui;
    QStandardItemModel *m_model = nullptr;
    MarksSpeaker *m_speaker = nullptr;
    qint64 m_examId = 0;
    QString m_examName;
    QSet<int> m_pending; // rows typed and not saved
    bool m_loading = false;
    bool m_openWhenExported = false;
};
