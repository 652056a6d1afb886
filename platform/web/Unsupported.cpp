// What the browser has no equivalent of, answered as failures: emscripten's C library declares
// these without defining them. The page never starts processes (the bot's batch runs them
// only from the native command line), and the crash copy's symbol walk finds no modules.
#include <errno.h>
#include <link.h>
#include <spawn.h>

extern "C" {

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
  return ENOSYS;
}

int dl_iterate_phdr(int (*)(struct dl_phdr_info*, size_t, void*), void*) { return 0; }

}  // extern "C"
