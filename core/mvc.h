#ifndef MVC_H
#define MVC_H

// The item models of the program database: the model list, the folder and log tree's
// payload and the per-model filter over that tree.
#include "modelfoldertree.h"
#include "modelproxymodel.h"
#include "modeltablemodel.h"
#include "treemodel.h"

#endif // MVC_H
