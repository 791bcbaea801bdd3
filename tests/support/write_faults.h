#pragma once

#include "store/connection.h"

#include <QString>

// Makes a chosen statement of a write fail, so a test can prove that the statements before it
// in the same transaction left nothing behind: a trigger raises when `operation` ("INSERT",
// "UPDATE" or "DELETE") on `table` meets a row for which `condition` holds (in the trigger's
// terms, NEW.… or OLD.…).
//
//     write_faults::fail_on(QStringLiteral("UPDATE"), QStringLiteral("tasks"), QStringLiteral("NEW.id = 7"));
namespace write_faults {

inline const QString raised_text = QStringLiteral("injected fault");

inline void fail_on(const QString &operation, const QString &table, const QString &condition)
{
    static int counter = 0;
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("CREATE TRIGGER injected_fault_%1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                .arg(++counter)
                .arg(operation, table, condition, raised_text));
    db.commit();
}

} // namespace write_faults
