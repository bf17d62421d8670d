/*
 * A three-tab editor for transport routes, vehicles and stop times, in which every button acts on
 * whichever tab is showing. RecordCommands gets the buttons and the field-to-box map and applies
 * the user's rights, while each handler here switches on the current tab to pick the
 * TransportSetup call. refreshTab reloads a tab's grid and suggests the next free id. A grid click
 * copies that row into the entry boxes. m_edited records typing since the last clear, row pick or
 * delete, and hasUnsavedChanges reports it.
 */
#include "TransportForm.h"
#include "ui_TransportForm.h"

#include "StudentReports.h"
#include "students/TransportSetup.h"

#include "core/Access.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/KeyFilters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <limits>

namespace {
constexpr auto RightsSection = TransportSetup::RightsSection;
} // namespace

TransportForm::TransportForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::TransportForm>()),
      m_commands(this, context, RightsSection)
{
    m_ui->setupUi(this);
    Ui::TransportForm &ui = *m_ui;

    // The four handlers line up with the first four buttons in order (save, delete, report,
    // clear); the close button gets no handler in this list.
    m_commands.attach({ui.cmdSave, ui.cmdDelete, ui.cmdReport, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, [this] { remove(); }, [this] { report(); },
                       [this] { clearFields(); }});
    // Pairs each TransportSetup field name with the box that holds its value, one pair for each
    // entry box that save() reads.
    m_commands.setFields({{TransportSetup::FieldRouteId, ui.txtTripID},
                          {TransportSetup::FieldRouteName, ui.txtTripName},
                          {TransportSetup::FieldRouteFee, ui.txtTripFee},
                          {TransportSetup::FieldVehicleId, ui.txtVID},
                          {TransportSetup::FieldRegistration, ui.txtVRegNo},
                          {TransportSetup::FieldType, ui.txtVType},
                          {TransportSetup::FieldDriver, ui.txtDriverName},
                          {TransportSetup::FieldStop, ui.txtStop},
                          {TransportSetup::FieldDeparture, ui.txtDepTime},
                          {TransportSetup::FieldArrival, ui.txtArvTime}});

    // Route and vehicle numbers, including the vehicle's route and the timing tab's vehicle,
    // accept only 1 up to the largest qint64.
    for (NumberBox *box : {ui.txtTripID, ui.txtVID, ui.txtRout, ui.txtTVID})
        box->setRange(1, std::numeric_limits<qint64>::max());
    ui.txtTripFee->setCaption(QStringLiteral("Fee"));
    // Only typing marks the form edited: textEdited is not emitted for setText, so the ids,
    // default times and row fills written by code never set m_edited.
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{
             ui.txtTripID, ui.txtTripName, ui.txtTripFee, ui.txtVID, ui.txtVRegNo, ui.txtVType,
             ui.txtDriverName, ui.txtContact, ui.txtRout, ui.txtStop, ui.txtDepTime,
             ui.txtArvTime}) {
        FormKit::selectAllOnFocus(box);
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    // The timing tab's vehicle box selects its text on focus but is not in the list above, so
    // typing in it does not mark the form edited.
    FormKit::selectAllOnFocus(ui.txtTVID);
    for (QTableView *grid : {ui.gridRoutes, ui.gridVehicles, ui.gridTimes})
        FormKit::setUpGrid(grid);

    // Enter in the last entry box of each tab (vehicle's route, route fee, arrival time) jumps to
    // Save.
    FormKit::enterMovesTo(ui.txtRout, ui.cmdSave);
    FormKit::enterMovesTo(ui.txtTripFee, ui.cmdSave);
    FormKit::enterMovesTo(ui.txtArvTime, ui.cmdSave);
    // Enter in the timing vehicle box fills the registration, type, driver and contact boxes for
    // that vehicle, then moves on to the stop.
    FormKit::onEnter(ui.txtTVID, [this] {
        showTimingVehicle();
        m_ui->txtStop->setFocus();
    });

    EnterNavigation::install(this);

    // Each switch of tab reloads that tab's grid and applies the rights again, which also sets
    // whether Delete is visible.
    connect(ui.tabs, &QTabWidget::currentChanged, this, &TransportForm::refreshTab);
    // The label beside the vehicle's route box follows every change of its text, including clears
    // done by code; a failed lookup blanks the label.
    connect(ui.txtRout, &QLineEdit::textChanged, this, [this](const QString &text) {
        try {
            m_ui->lblRoutName->setText(TransportSetup::routeName(db(), text));
        } catch (const std::exception &) {
            m_ui->lblRoutName->clear();
        }
    });
    // Each grid's click handler carries its own tab, so rowClicked knows which boxes to fill
    // whatever tab is showing.
    for (auto [tab, grid] : {std::pair{RouteTab, ui.gridRoutes},
                             {VehicleTab, ui.gridVehicles},
                             {TimingTab, ui.gridTimes}})
        FormKit::onRowClicked(grid, this, [this, tab](int row) { rowClicked(tab, row); });

    // Rights come first because clearFields ends in refreshTab, which fills the current tab.
    applyRights();
    clearFields();
}

TransportForm::~TransportForm() = default;

// Rights are applied again on every activation; FormKit::showTab is given refreshTab as the
// callback for the tab it shows from args.
void TransportForm::activate(const QVariantMap &args)
{
    applyRights();
    FormKit::showTab(m_ui->tabs, args, [this](int tab) { refreshTab(tab); });
}

// Delete is hidden on the timing tab after RecordCommands has set the buttons, so this later
// setting wins; remove() also refuses that tab.
void TransportForm::applyRights()
{
    m_commands.applyRights();
    // stop times are not deleted
    m_ui->cmdDelete->setVisible(m_ui->tabs->currentIndex() != TimingTab);
}

// A query failure is swallowed: the grid and the suggested id keep whatever they held before.
void TransportForm::refreshTab(int tab)
{
    Ui::TransportForm &ui = *m_ui;
    applyRights();
    // a failed query leaves the grid as it was
    try {
        switch (tab) {
        case RouteTab:
            // Showing the route or vehicle tab overwrites its id box with the next free number,
            // replacing any id typed or picked there.
            ui.txtTripID->setText(QString::number(TransportSetup::nextRouteId(db())));
            FormKit::fillGrid(db(), TransportSetup::routeGridSql(), {}, ui.gridRoutes);
            ui.txtTripID->setFocus();
            break;
        case VehicleTab:
            ui.txtVID->setText(QString::number(TransportSetup::nextVehicleId(db())));
            FormKit::fillGrid(db(), TransportSetup::vehicleGridSql(), {}, ui.gridVehicles);
            ui.txtVID->setFocus();
            break;
        case TimingTab:
            FormKit::fillGrid(db(), TransportSetup::timingGridSql(), {}, ui.gridTimes);
            ui.txtTVID->setFocus();
            break;
        }
    } catch (const std::exception &) {
    }
}

// Empties every line edit on the form, the timing tab's vehicle detail boxes included, then puts
// back the default departure and arrival times and the next free ids.
void TransportForm::clearFields()
{
    Ui::TransportForm &ui = *m_ui;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    ui.txtDepTime->setText(TransportSetup::DefaultDeparture);
    ui.txtArvTime->setText(TransportSetup::DefaultArrival);
    try {
        ui.txtTripID->setText(QString::number(TransportSetup::nextRouteId(db())));
        ui.txtVID->setText(QString::number(TransportSetup::nextVehicleId(db())));
    } catch (const std::exception &) {
    }
    // Cleared after the code-written values, so a fresh form counts as unchanged.
    m_edited = false;
    // Reloads the current tab, which sets that tab's next id again.
    refreshTab(ui.tabs->currentIndex());
}

// Any failure or missing vehicle leaves v empty, which blanks all four detail boxes instead of
// leaving the previous vehicle's values.
void TransportForm::showTimingVehicle()
{
    Ui::TransportForm &ui = *m_ui;
    std::optional<TransportSetup::Vehicle> v;
    try {
        v = TransportSetup::loadVehicle(db(), ui.txtTVID->text());
    } catch (const std::exception &) {
    }
    ui.txtTRegNo->setText(v ? v->registration : QString());
    ui.txtTType->setText(v ? v->type : QString());
    ui.txtTDriver->setText(v ? v->driver : QString());
    ui.txtTContact->setText(v ? v->contact : QString());
}

// Column numbers start at 1, so column 0 of each grid is never copied. Only route rows depend on a
// right: without Edit, clicking a route fills nothing.
void TransportForm::rowClicked(int tab, int row)
{
    Ui::TransportForm &ui = *m_ui;
    switch (tab) {
    case RouteTab:
        if (m_commands.has(Access::Right::Edit))
            FormKit::fillFromRow(ui.gridRoutes, row,
                                 {{ui.txtTripID, 1}, {ui.txtTripName, 2}, {ui.txtTripFee, 3}});
        break;
    case VehicleTab:
        FormKit::fillFromRow(ui.gridVehicles, row,
                             {{ui.txtVID, 1},
                              {ui.txtVRegNo, 2},
                              {ui.txtVType, 3},
                              {ui.txtDriverName, 4},
                              {ui.txtContact, 5},
                              {ui.txtRout, 6}});
        break;
    case TimingTab:
        // Columns 2 and 3 of the timing grid are skipped; the vehicle's details come from
        // showTimingVehicle instead.
        FormKit::fillFromRow(ui.gridTimes, row,
                             {{ui.txtTVID, 1},
                              {ui.txtTRout, 4},
                              {ui.txtStop, 5},
                              {ui.txtDepTime, 6},
                              {ui.txtArvTime, 7}});
        showTimingVehicle();
        break;
    }
    // A picked row counts as unedited until a box is typed in.
    m_edited = false;
}

// RecordCommands::save runs the lambda and handles the refusal it returns; the fields are cleared
// only when that save succeeds and the write flag is still set.
void TransportForm::save()
{
    Ui::TransportForm &ui = *m_ui;
    bool written = true;
    const bool saved = m_commands.save([&]() -> Refused {
        switch (ui.tabs->currentIndex()) {
        case RouteTab:
            // The fee box's own check runs first; its refusal stops the save before anything is
            // written.
            if (Refused refusal = ui.txtTripFee->check(QStringLiteral("Save")))
                return refusal;
            return TransportSetup::saveRoute(db(), ui.txtTripID->text(), ui.txtTripName->text(),
                                             ui.txtTripFee->text());
        case VehicleTab:
            return TransportSetup::saveVehicle(db(), {ui.txtVID->text(), ui.txtVRegNo->text(),
                                                      ui.txtVType->text(), ui.txtDriverName->text(),
                                                      ui.txtContact->text(), ui.txtRout->text()});
        case TimingTab:
            // saveTiming receives written and may clear it, in which case the fields stay as they
            // are after a successful save.
            return TransportSetup::saveTiming(db(),
                                              {ui.txtTVID->text(), ui.txtStop->text(),
                                               ui.txtDepTime->text(), ui.txtArvTime->text()},
                                              &written);
        }
        // Reached only for a tab index outside the enum, and returns no refusal.
        return std::nullopt;
    });
    if (saved && written)
        clearFields();
}

// Stop times cannot be deleted, so the timing tab returns at once; Delete is also hidden there.
void TransportForm::remove()
{
    Ui::TransportForm &ui = *m_ui;
    const int tab = ui.tabs->currentIndex();
    if (tab == TimingTab)
        return;
    // Deletes by the id box of the current tab. After a delete the boxes keep their text, the form
    // counts as unchanged and the grid reloads.
    const bool deleted = m_commands.remove([&] {
        return tab == RouteTab ? TransportSetup::deleteRoute(db(), ui.txtTripID->text())
                               : TransportSetup::deleteVehicle(db(), ui.txtVID->text());
    });
    if (!deleted)
        return;
    m_edited = false;
    refreshTab(tab);
}

// Each tab has its own report.
void TransportForm::report()
{
    switch (m_ui->tabs->currentIndex()) {
    case RouteTab:
        StudentReports::showRouteReport(context(), this);
        break;
    case VehicleTab:
        StudentReports::showVehicleReport(context(), this);
        break;
    case TimingTab:
        StudentReports::showTimingReport(context(), this);
        break;
    }
}
