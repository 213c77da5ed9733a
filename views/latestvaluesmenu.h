#ifndef LATESTVALUESMENU_H
#define LATESTVALUESMENU_H

#include <QAction>
#include <QCoreApplication>
#include <QList>
#include <QMenu>

// The choice the value windows offer in their menus: the latest values or the values
// under the time cursor. Each action carries its choice as data (1: latest, 0: cursor).
class LatestValuesMenu
{
    Q_DECLARE_TR_FUNCTIONS(LatestValuesMenu)

public:
    template <class Receiver>
    static void add(QMenu* menu, bool latest, Receiver* receiver, void (Receiver::*slot)())
    {
        for (QAction* action : addChoices(menu, latest))
            QObject::connect(action, &QAction::triggered, receiver, slot);
    }

private:
    static QList<QAction*> addChoices(QMenu* menu, bool latest);
};

#endif // LATESTVALUESMENU_H
