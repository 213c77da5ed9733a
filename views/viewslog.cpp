/*
 * Defines the views logging category under the name kadrel.views.
 */
#include "viewslog.h"

Q_LOGGING_CATEGORY(lcViews, "kadrel.views")
