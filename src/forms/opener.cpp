/*
 * Looks a method up by name in Qt's meta-object data and invokes it only once that lookup has
 * succeeded.
 */
#include "forms/opener.h"

#include <QByteArray>
#include <QMetaObject>

bool has_opener_method(const QObject *target, const char *method)
{
    return target && has_opener_method(*target->metaObject(), method);
}

bool has_opener_method(const QMetaObject &type, const char *method)
{
    // indexOfMethod compares whole signatures, so "load_tasks" has to be looked up as
    // "load_tasks()".
    const QByteArray signature = QByteArray(method) + "()";
    return type.indexOfMethod(signature.constData()) >= 0;
}

bool call_opener(const QPointer<QObject> &target, const char *method)
{
    if (!has_opener_method(target.data(), method))
        return false;
    return QMetaObject::invokeMethod(target.data(), method, Qt::DirectConnection);
}
