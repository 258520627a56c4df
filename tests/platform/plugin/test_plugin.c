/* A plug-in module for the tests: it remembers the last value of
 * "cmdline" and answers it for "plugin.cmdline"; it consumes writes of
 * "plugin.consume"; it asks for mute once "plugin.mute" was written non-zero.
 * TRELLIS_TEST_PLUGIN_SIZE, when set, is the table size it reports.
 *
 * Copied as the test-harness library, its TestHook adds the option pair
 * "harnessed=1" to the command line. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/plugin_abi.h"

typedef struct {
  TrellisPluginHandler table;
  char lastCommandLine[512];
  int mute;
} TestPlugin;

static TestPlugin gPlugin;

static int HandleMessage(TrellisPluginHandler* self, const char* key, const char* value) {
  TestPlugin* plugin = (TestPlugin*)self;
  if (strcmp(key, "cmdline") == 0) {
    strncpy(plugin->lastCommandLine, value, sizeof(plugin->lastCommandLine) - 1);
  }
  if (strcmp(key, "plugin.mute") == 0) plugin->mute = atoi(value) != 0;
  return strcmp(key, "plugin.consume") == 0;
}

static const char* QueryState(TrellisPluginHandler* self, const char* key, const char* current) {
  TestPlugin* plugin = (TestPlugin*)self;
  return strcmp(key, "plugin.cmdline") == 0 ? plugin->lastCommandLine : current;
}

static int QueryMuteGame(TrellisPluginHandler* self) { return ((TestPlugin*)self)->mute; }

TrellisPluginHandler* CreateHandler(void) {
  const char* size = getenv("TRELLIS_TEST_PLUGIN_SIZE");
  memset(&gPlugin, 0, sizeof(gPlugin));
  gPlugin.table.size = size != NULL ? (size_t)atoi(size) : sizeof(TrellisPluginHandler);
  gPlugin.table.HandleMessage = HandleMessage;
  gPlugin.table.QueryState = QueryState;
  gPlugin.table.QueryMuteGame = QueryMuteGame;
  return &gPlugin.table;
}

void DestroyHandler(TrellisPluginHandler* handler) { (void)handler; }

int TestHook(const char** commandLine) {
  static char line[512];
  snprintf(line, sizeof(line), "%s options=harnessed=1", *commandLine);
  *commandLine = line;
  return 1;
}
