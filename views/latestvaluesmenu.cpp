/*
 * Adds two checkable choices to the menu, checked according to latest; the caller connects them
 * and reads each choice back from its data.
 */
#include "latestvaluesmenu.h"

QList<QAction*> LatestValuesMenu::addChoices(QMenu* menu, bool latest)
{
    QAction* newest = menu->addAction(tr("Latest values"));
    newest->setCheckable(true);
    newest->setChecked(latest);
    newest->setData(1);

    QAction* cursor = menu->addAction(tr("Values under cursor"));
    cursor->setCheckable(true);
    cursor->setChecked(!latest);
    cursor->setData(0);
    return {newest, cursor};
}
