#pragma once

#include <QDate>
#include <QLineEdit>

#include "core/Refusal.h"

#include <optional>

// Boxes for what the office types: amounts, whole numbers and dates. A box never drops a
// character silently: what was typed stays in the box, a text it cannot mean turns the box
// red and shows why at once, value() gives nothing, and check() gives the refusal a form
// shows before saving (so "15OO" is refused, never saved as 15).
class InputBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit InputBox(QWidget *parent = nullptr);

    // An empty box is refused when required, otherwise it means the empty value.
    void setRequired(bool required) { m_required = required; }
    bool isRequired() const { return m_required; }
    // The caption the refusal names ("Amount"); the object name when unset.
    void setCaption(const QString &caption) { m_caption = caption; }

    // Why the text cannot be taken, or empty when it can.
    QString problem() const;
    bool isAcceptable() const { return problem().isEmpty(); }
    // Nothing when acceptable; otherwise a refusal titled title that focuses this box.
    Refused check(const QString &title) const;

Q_SIGNALS:
    void acceptableChanged(bool acceptable);

protected:
    // Empty for an acceptable non-empty text, else what is wrong with it.
    virtual QString problemWith(const QString &text) const = 0;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showState(bool announce);

    bool m_required = false;
    bool m_lastAcceptable = true;
    QString m_caption;
};

// Whole currency units within the money range, typed in digits (".00" is accepted).
class MoneyBox : public InputBox
{
    Q_OBJECT
public:
    explicit MoneyBox(QWidget *parent = nullptr);
    // The amount; 0 for an empty box that is not required; nothing when refused.
    std::optional<qint64> value() const;
    void setValue(qint64 amount);

protected:
    QString problemWith(const QString &text) const override;
};

// A whole number within [minimum, maximum].
class NumberBox : public InputBox
{
    Q_OBJECT
public:
    explicit NumberBox(QWidget *parent = nullptr);
    void setRange(qint64 minimum, qint64 maximum);
    qint64 minimum() const { return m_min; }
    qint64 maximum() const { return m_max; }
    // The number; the minimum for an empty box that is not required; nothing when refused.
    std::optional<qint64> value() const;
    void setValue(qint64 number);

protected:
    QString problemWith(const QString &text) const override;

private:
    qint64 m_min = 0;
    qint64 m_max = 999'999'999;
};

// A date shown as 01-Jan-2020 and taken back as typed in that form, or as 01/01/2020,
// 1-1-2020 (day first) or 2020-01-01. Up and Down step a day; the calendar button picks one.
class DateBox : public InputBox
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    static QDate parse(const QString &text);
    static QString format(const QDate &date);

    // The date, or an invalid QDate when the text is not one (or is empty).
    QDate date() const { return parse(text()); }
    void setDate(const QDate &date);
    void setDateRange(const QDate &minimum, const QDate &maximum);

    // Wide enough for a whole date and the calendar button: a layout never clips the year.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dateChanged(const QDate &date);

protected:
    QString problemWith(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickFromCalendar();

    QDate m_min{1900, 1, 1};
    QDate m_max{2200, 12, 31};
};
