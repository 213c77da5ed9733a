#ifndef SELECTABLETABLEWIDGET_H
#define SELECTABLETABLEWIDGET_H

// The record table of the device dialogs: the model base, the view and its header.
#include "selectableheaderwidget.h"
#include "selectabletablemodel.h"
#include "selectabletableview.h"

#endif // SELECTABLETABLEWIDGET_H
