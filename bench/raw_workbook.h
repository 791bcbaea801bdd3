#pragma once

#include <QString>

// The Excel export's work done raw: the same rows read through the SQLite C library and the same
// cells written with libxlsxwriter alone, straight from the engine's UTF-8, into `file`.
void write_workbook_raw(const QString &database, const QString &file);
