/* Preloaded next to the address sanitizer's runtime in a soak run: twice a second it writes the
 * bytes the program has allocated and not freed, and the sanitizer's heap size, to
 * $TRUNDLE_HEAP_STATS.<pid>. Under the sanitizer the RSS also holds the sanitizer's own
 * bookkeeping (a stack trace for every allocation site, freed blocks in quarantine); the first
 * figure is the program's memory alone. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

size_t __sanitizer_get_current_allocated_bytes(void);
size_t __sanitizer_get_heap_size(void);

static char path[4096], temp[4200];

static void* sample(void* unused) {
    (void)unused;
    for (;;) {
        FILE* f = fopen(temp, "w");
        if (f) {
            fprintf(f, "%zu %zu\n", __sanitizer_get_current_allocated_bytes(), __sanitizer_get_heap_size());
            fclose(f);
            rename(temp, path);
        }
        usleep(500 * 1000);
    }
    return NULL;
}

__attribute__((constructor)) static void start(void) {
    const char* base = getenv("TRUNDLE_HEAP_STATS");
    if (!base || !*base) return;
    snprintf(path, sizeof path, "%s.%d", base, (int)getpid());
    snprintf(temp, sizeof temp, "%s.tmp", path);
    pthread_t thread;
    if (pthread_create(&thread, NULL, sample, NULL) == 0) pthread_detach(thread);
}
