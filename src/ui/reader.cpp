/*
 * Replaces Qt's accessibility interface for chosen widgets. show_as and hide mark a widget with a
 * dynamic property and register one factory; Qt calls that factory when it first needs the
 * widget's interface, and the mark decides between WholeWidget and Hidden. Qt caches the result,
 * so a widget must be marked before its interface is first requested.
 */
#include "ui/reader.h"

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace {

// The dynamic properties that mark a widget for the factory below.
constexpr char role_property[] = "kavimor_reader_role";
constexpr char hidden_property[] = "kavimor_reader_hidden";

// A composed widget as one control without children.
class WholeWidget : public QAccessibleWidget {
public:
    WholeWidget(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Index, search and position lookups must agree, or a reader could still reach the inner
    // labels.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button)
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &name) override
    {
        // Queued, so a slot that opens a dialog or deletes the widget runs after the reader's call
        // returns; clicked is found by name and must be callable without arguments.
        if (name == pressAction() && role() == QAccessible::Button)
            QMetaObject::invokeMethod(widget(), "clicked", Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(name);
    }
};

// A decoration: there, but not shown to the reader.
class Hidden : public QAccessibleWidget {
public:
    explicit Hidden(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *reader_factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Tested first, so a widget marked both ways stays hidden.
    if (widget->property(hidden_property).toBool())
        return new Hidden(widget);
    const QVariant role = widget->property(role_property);
    // Null leaves an unmarked widget to Qt's other factories and its default interface.
    return role.isValid() ? new WholeWidget(widget, QAccessible::Role(role.toInt())) : nullptr;
}

void install_factory()
{
    static const bool installed = [] {
        QAccessible::installFactory(reader_factory);
        return true;
    }();
    (void)installed;
}

} // namespace

namespace reader {

void show_as(QWidget *widget, QAccessible::Role role, const QString &name, const QString &description)
{
    install_factory();
    // Set before the name, whose change event can already make Qt build and cache the interface.
    widget->setProperty(role_property, int(role));
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

void hide(QWidget *widget)
{
    install_factory();
    widget->setProperty(hidden_property, true);
}

} // namespace reader
