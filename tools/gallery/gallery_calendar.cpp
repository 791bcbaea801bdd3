// The month dialog on the current month, whose days carry the fixture's busy-day counts, and on
// a month of six weeks without tasks. The date fields are pictured in the forms that hold them
// (gallery_forms.cpp), with the forms' own look.
#include "gallery.h"

#include "calendar/jalali_calendar.h"

namespace {

// The largest and the smallest size that the dialog gives itself on a screen.
const GalleryRegistration calendar_dialog({QStringLiteral("jalali_calendar"),
                                           [] { return new JalaliCalendar; },
                                           QSize(520, 620), QSize(390, 430)});

// A month of six rows (1405/03 starts on a Friday), the tallest grid the dialog holds.
const GalleryRegistration six_rows({QStringLiteral("jalali_calendar_six_rows"),
                                    [] {
                                        auto *calendar = new JalaliCalendar;
                                        calendar->show_month(1405, 3);
                                        return calendar;
                                    },
                                    QSize(520, 620), QSize(390, 430), [] {}});

} // namespace
