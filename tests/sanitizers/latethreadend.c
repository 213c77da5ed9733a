/* Preloaded into a test of the address sanitizer build: a thread other than the main one
 * that ends runs its thread-specific destructors only once a key has been deleted (OpenSSL's
 * clean-up at exit deletes its thread key), waiting at most 3 s and once per thread. A
 * thread that ends as the program exits, such as Qt's network thread of a
 * QNetworkAccessManager that goes with the application, then always ends after OpenSSL's
 * clean-up, which happens now and then by itself. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kKeys = 32 };

typedef void (*Destructor)(void*);

static Destructor realDestructors[kKeys];
static int keyCount;
static atomic_int keyDeleted;
static __thread int waited;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static void waitForKeyDeletion(void)
{
    if (waited || getpid() == syscall(SYS_gettid))
        return;
    waited = 1;
    for (int i = 0; i < 300 && !atomic_load(&keyDeleted); ++i)
        usleep(10000);
}

#define LATE(i) \
    static void late##i(void* value) \
    { \
        waitForKeyDeletion(); \
        realDestructors[i](value); \
    }
LATE(0) LATE(1) LATE(2) LATE(3) LATE(4) LATE(5) LATE(6) LATE(7)
LATE(8) LATE(9) LATE(10) LATE(11) LATE(12) LATE(13) LATE(14) LATE(15)
LATE(16) LATE(17) LATE(18) LATE(19) LATE(20) LATE(21) LATE(22) LATE(23)
LATE(24) LATE(25) LATE(26) LATE(27) LATE(28) LATE(29) LATE(30) LATE(31)

static const Destructor lateDestructors[kKeys] = {
    late0, late1, late2, late3, late4, late5, late6, late7,
    late8, late9, late10, late11, late12, late13, late14, late15,
    late16, late17, late18, late19, late20, late21, late22, late23,
    late24, late25, late26, late27, late28, late29, late30, late31};

int pthread_key_create(pthread_key_t* key, Destructor destructor)
{
    static int (*real)(pthread_key_t*, Destructor);
    if (!real)
        real = (int (*)(pthread_key_t*, Destructor))dlsym(RTLD_NEXT, "pthread_key_create");
    if (destructor) {
        pthread_mutex_lock(&lock);
        if (keyCount < kKeys) {
            realDestructors[keyCount] = destructor;
            destructor = lateDestructors[keyCount];
            ++keyCount;
        }
        pthread_mutex_unlock(&lock);
    }
    return real(key, destructor);
}

int pthread_key_delete(pthread_key_t key)
{
    static int (*real)(pthread_key_t);
    if (!real)
        real = (int (*)(pthread_key_t))dlsym(RTLD_NEXT, "pthread_key_delete");
    const int result = real(key);
    atomic_store(&keyDeleted, 1);
    return result;
}
