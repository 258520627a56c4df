/* A local high-score server module for the tests: it answers every request
 * at once with a fixed reply of the request's kind, naming what it was
 * given. Built twice: whole, and (TRELLIS_LACK_STATUS) without its status
 * entry, which the engine must refuse. */
#include <stdio.h>
#include <string.h>

#include "core/online/hiscore_server_abi.h"

static char gReply[2048];
static int gStatus = 0;

int HiscoreServer_CreateLocalServer(void) { return 7; }

void HiscoreServer_FreeLocalServer(int server) { (void)server; }

void HiscoreServer_RequestCategoryInformation(int server, const char* gameId) {
  snprintf(gReply, sizeof gReply,
           "<hiscore><tables><table table=\"local%d\" name=\"Module %s\"/></tables></hiscore>", server, gameId);
  gStatus = 1;
}

void HiscoreServer_RequestScores(int server, const char* gameId, const char* gameMode, const char* category,
                                 const char* account) {
  (void)server;
  (void)gameId;
  snprintf(gReply, sizeof gReply,
           "<hiscore><scores><score name=\"%s\" score=\"77\" rank=\"1\" guid=\"g\" anonymous=\"true\" "
           "data=\"%s\"/></scores></hiscore>",
           account != NULL ? account : "nobody", category != NULL ? category : gameMode);
  gStatus = 1;
}

void HiscoreServer_SubmitScore(int server, const char* gameId, const char* gameMode, const char* account,
                               const char* password, const char* guid, const char* version, const char* gameData,
                               int score, const char* keyText, const char* medals) {
  (void)server;
  (void)gameId;
  (void)gameMode;
  (void)account;
  (void)password;
  (void)guid;
  (void)version;
  (void)gameData;
  (void)keyText;
  (void)medals;
  snprintf(gReply, sizeof gReply, "<hiscore>%s</hiscore>", score > 0 ? "<score/>" : "");
  gStatus = 1;
}

void HiscoreServer_SubmitMedals(int server, const char* gameId, const char* gameMode, const char* account,
                                const char* password, const char* medals, const char* keyText) {
  (void)server;
  (void)gameId;
  (void)gameMode;
  (void)account;
  (void)password;
  (void)medals;
  (void)keyText;
  snprintf(gReply, sizeof gReply, "<hiscore><medals/></hiscore>");
  gStatus = 1;
}

#ifndef TRELLIS_LACK_STATUS
int HiscoreServer_GetStatus(int server) {
  (void)server;
  return gStatus;
}
#endif

const char* HiscoreServer_GetContents(int server) {
  (void)server;
  return gReply;
}
