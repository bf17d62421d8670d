#pragma once

class ClassSectionPicker;
class Database;

// The students subsystem's lists for the core pickers.
namespace StudentPickers {

// Fills picker with the school's classes and each class's sections, shown as the number,
// six spaces and the name and keyed by the number; with allowAll each list starts with
// "All". db must outlive the picker.
void useClassesAndSections(ClassSectionPicker *picker, Database &db, bool allowAll = false);

} // namespace StudentPickers
