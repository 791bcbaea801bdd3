#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// A day of the Jalali (Solar Hijri) calendar. Conversions go through ICU's "persian" calendar,
// which follows the arithmetic calendar that the rest of the world's Jalali software agrees on.
class JalaliDate {
public:
    JalaliDate() = default;

    // The date of year/month/day, or nothing when no such day exists (e.g. 1404/12/30).
    static std::optional<JalaliDate> from_ymd(int year, int month, int day);
    static JalaliDate from_gregorian(const QDate &date);
    // The day of a stored date string, "1405/06/01" exactly (ASCII digits, leading zeros), or
    // nothing for any other text; typed text goes through canonical_date first.
    static std::optional<JalaliDate> from_string(const QString &stored);
    static bool is_valid(int year, int month, int day) { return from_ymd(year, month, day).has_value(); }
    static bool is_leap_year(int year) { return is_valid(year, 12, 30); }
    static int days_in_month(int year, int month);

    int year() const { return _year; }
    int month() const { return _month; }
    int day() const { return _day; }

    QDate to_gregorian() const { return _gregorian; }
    // 0 for Saturday ... 6 for Friday.
    int weekday() const;
    JalaliDate add_days(int days) const { return from_gregorian(_gregorian.addDays(days)); }

    // strftime-like: %Y (four digits), %m, %d (two digits); other characters stay.
    QString format(const QString &pattern = QStringLiteral("%Y/%m/%d")) const;
    // "1405/06/01".
    QString to_string() const { return format(); }

    bool operator==(const JalaliDate &o) const { return _gregorian == o._gregorian; }
    auto operator<=>(const JalaliDate &o) const { return _gregorian.toJulianDay() <=> o._gregorian.toJulianDay(); }

private:
    JalaliDate(int y, int m, int d, QDate g) : _year(y), _month(m), _day(d), _gregorian(g) {}
    int _year = 0;
    int _month = 0;
    int _day = 0;
    QDate _gregorian;
};

// A Jalali date with a local wall-clock time.
struct JalaliDateTime {
    JalaliDate date;
    QTime time;

    static JalaliDateTime from_local(const QDateTime &local);
    // Adds %H, %M and %S (two digits each) to the date's patterns: "%Y-%m-%d_%H-%M-%S".
    QString format(const QString &pattern) const;
};
