#ifndef KADRELRESOURCES_H
#define KADRELRESOURCES_H

// Makes the program's built-in resources (":/Data/Resources/..." and the rest) available.
// The resource tree is compiled into a static library, so it has to be pulled in once
// before the first use; further calls do nothing.
void initKadrelResources();

#endif // KADRELRESOURCES_H
