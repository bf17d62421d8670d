#pragma once

class Database;
class QComboBox;

// The staff category list and the designation list that follows it, as every staff form
// offers them. withAll puts the blank first item that means "every".
namespace StaffPickers {

void fillCategories(Database &db, QComboBox *categories, bool withAll);
// Refills designations with those of the category picked in categories.
void fillDesignations(Database &db, const QComboBox *categories, QComboBox *designations,
                      bool withAll);

} // namespace StaffPickers
