/* The C interface between the engine and the libraries it loads at start-up.
 *
 * Plug-in modules (".hvmod" files in the program's assets folder) are shared
 * libraries that watch the game state. Each exports two C functions:
 *
 *   TrellisPluginHandler* CreateHandler(void);
 *   void DestroyHandler(TrellisPluginHandler* handler);
 *
 * CreateHandler returns a table of function pointers (null = the module
 * refuses to load); the engine wraps it as a game-state handler and, at
 * shut-down, gives it back to DestroyHandler. The table stays owned by the
 * module. Every call is made on the engine's main thread.
 *
 * Each entry receives the table itself first, so a module may embed the
 * table at the start of a larger record of its own. A null entry gives the
 * engine's default answer: nothing consumed, the value unchanged, false.
 * `size` is sizeof(TrellisPluginHandler) as the module was built; entries
 * beyond it are taken as null, so a module built against an older, shorter
 * table still loads.
 *
 * The test-harness library ("hvHarness.so" in the program's folder, loaded
 * only when present) exports one C function:
 *
 *   int TestHook(const char** commandLine);
 *
 * called with the address of the command-line pointer before the engine
 * reads any option. The hook may point it at a command line of its own,
 * which must stay valid until the process ends. The result is not used.
 */
#ifndef TRELLIS_PLATFORM_PLUGIN_ABI_H
#define TRELLIS_PLATFORM_PLUGIN_ABI_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TrellisPluginHandler TrellisPluginHandler;

struct TrellisPluginHandler {
  size_t size;
  /* A game-state value was written; non-zero consumes the change. */
  int (*HandleMessage)(TrellisPluginHandler* self, const char* key, const char* value);
  /* A value is read: the answer replaces it. It must stay valid until the
   * next call on this table. */
  const char* (*QueryState)(TrellisPluginHandler* self, const char* key, const char* currentValue);
  /* Requests from outside, polled by the game; non-zero = yes. */
  int (*QueryRestartMode)(TrellisPluginHandler* self);
  int (*QueryJumpToMenu)(TrellisPluginHandler* self);
  int (*QueryMuteGame)(TrellisPluginHandler* self);
  int (*QueryPaused)(TrellisPluginHandler* self);
};

typedef TrellisPluginHandler* (*TrellisCreateHandlerEntry)(void);
typedef void (*TrellisDestroyHandlerEntry)(TrellisPluginHandler* handler);
typedef int (*TrellisTestHookEntry)(const char** commandLine);

#define TRELLIS_PLUGIN_CREATE_ENTRY "CreateHandler"
#define TRELLIS_PLUGIN_DESTROY_ENTRY "DestroyHandler"
#define TRELLIS_PLUGIN_EXTENSION ".hvmod"
#define TRELLIS_TEST_HOOK_LIBRARY "hvHarness.so"
#define TRELLIS_TEST_HOOK_ENTRY "TestHook"

#ifdef __cplusplus
}
#endif

#endif /* TRELLIS_PLATFORM_PLUGIN_ABI_H */
