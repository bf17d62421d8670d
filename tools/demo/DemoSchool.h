#pragma once

#include <QDate>

#include <functional>

class Database;

// A realistic school to look at and to measure with: two education levels, ten classes of
// two sections, this session's fee structure, routes and vehicles, and active students
// with families, some on transport, some with concessions, some in sibling groups.
// The same seed always gives the same school.
struct DemoOptions
{
    int students = 500;
    quint32 seed = 20261213;
    QDate today = QDate::currentDate();
    // subjects, an examination with its marks, and its compiled result
    bool examinations = true;
    std::function<void(int done, int total)> progress;
};

struct DemoResult
{
    int students = 0;
    int onTransport = 0;
    int withConcession = 0;
    int inSiblingGroups = 0;
};

// Adds the demo school to an installed database that has no classes yet, in one
// transaction; throws DbError or std::runtime_error.
DemoResult fillDemoSchool(Database &db, const DemoOptions &options);
