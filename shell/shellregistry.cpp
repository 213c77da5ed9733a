/*
 * Provides the one registry instance, built on first call and kept until program exit.
 */
#include "shellregistry.h"

ShellRegistry& ShellRegistry::instance()
{
    static ShellRegistry registry;
    return registry;
}
