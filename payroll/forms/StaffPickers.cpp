/*
 * Fills the category and designation combo boxes from StaffCategories queries; a failed query
 * leaves the box empty instead of letting the exception through.
 */
#include "StaffPickers.h"

#include "payroll/StaffCategories.h"

#include "core/gui/ListFill.h"

#include <QComboBox>

#include <exception>

namespace StaffPickers {

void fillCategories(Database &db, QComboBox *categories, bool withAll)
{
    try {
        FillList(db, StaffCategories::categoryListSql(), {}, categories, true, withAll);
    } catch (const std::exception &) {
        categories->clear();
    }
}

void fillDesignations(Database &db, const QComboBox *categories, QComboBox *designations,
                      bool withAll)
{
    const QVariant category = listKey(categories);
    designations->clear();
    // With no category key the designation list stays empty; the designation query only ever runs
    // with a concrete category bound.
    if (category.isNull())
        return;
    try {
        FillList(db, StaffCategories::designationListSql(), {category}, designations, true,
                 withAll);
    } catch (const std::exception &) {
        designations->clear();
    }
}

} // namespace StaffPickers
