#pragma once

#include <QString>

#include <functional>

class QTextStream;

// This process's processor time in milliseconds: all the work of a SQLite run is here.
double processorMs();

// a / b with two decimals, as the benchmarks print their ratios.
QString ratioText(double a, double b);

// What a piece of work cost, in milliseconds.
struct Cost
{
    double wall = 1e18;
    double cpu = 1e18;
    // Of several rounds the best counts, so that other work on the computer disturbs less.
    void keepBest(const Cost &c);
    void add(const Cost &c);
};

// Times work in wall time and processor time, and prints each line the same way.
class BenchClock
{
public:
    explicit BenchClock(QTextStream &out, int labelWidth = 56);

    // Counts a server backend on this computer too (read from /proc); false when its time
    // cannot be read, and only this process's counts.
    bool watchBackend(qint64 pid);

    Cost measure(const std::function<void()> &work) const;
    // Measures work and prints "what  wall ms   (processor cpu ms)".
    Cost time(const QString &what, const std::function<void()> &work) const;
    void show(const QString &what, const Cost &c) const;

private:
    double cpuNow() const;

    QTextStream &m_out;
    int m_width;
    qint64 m_backend = 0;
};
