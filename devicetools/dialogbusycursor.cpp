/*
 * Pushes or pops the override cursor only when the state changes, so each holder's pushes and pops
 * stay paired.
 */
#include "dialogbusycursor.h"

#include <QApplication>
#include <QCursor>

void DialogBusyCursor::setBusy(bool busy)
{
    if (busy == m_held)
        return;
    m_held = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QApplication::restoreOverrideCursor();
}
