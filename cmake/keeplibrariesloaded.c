/* Linked into the tests and the program of a sanitizer build only. Mesa unloads its
 * OpenGL driver (and the LLVM it brought) when the last context goes; the leak checker
 * runs later, finds the driver's caches no longer referenced and cannot even name the
 * library they came from. Unloading nothing keeps what a library holds reachable and its
 * name known. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
