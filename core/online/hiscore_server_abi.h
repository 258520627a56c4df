/* The C interface of the local high-score server module.
 *
 * "hvservlet_stub.so", when it lies in the program's own folder, answers the
 * high-score requests in place of the network. It exports these C
 * functions; all texts are NUL-terminated UTF-8, and every call is made on
 * the engine's main thread:
 *
 *   int  HiscoreServer_CreateLocalServer(void);
 *   void HiscoreServer_SetServerInfo(int server, const char* gameId, const char* keyText,
 *                                    const char** gameModes, int gameModeCount,
 *                                    const char** medalNames, int medalCount);      (optional)
 *   void HiscoreServer_LoadServerDefFile(int server);                              (optional)
 *   void HiscoreServer_RequestCategoryInformation(int server, const char* gameId);
 *   void HiscoreServer_RequestScores(int server, const char* gameId, const char* gameMode,
 *                                    const char* categoryOrNull, const char* accountOrNull);
 *   void HiscoreServer_SubmitScore(int server, const char* gameId, const char* gameMode,
 *                                  const char* account, const char* password, const char* guid,
 *                                  const char* version, const char* gameData, int score,
 *                                  const char* keyText, const char* medals);
 *   void HiscoreServer_SubmitMedals(int server, const char* gameId, const char* gameMode,
 *                                   const char* account, const char* password,
 *                                   const char* medals, const char* keyText);
 *   int  HiscoreServer_GetStatus(int server);   0 running, 1 the reply is ready, other: failed
 *   const char* HiscoreServer_GetContents(int server);   the reply, in the server's XML form;
 *                                                        valid until the next call
 *   void HiscoreServer_FreeLocalServer(int server);      once, when the client goes
 *
 * A module that lacks any entry but the two optional ones is not used.
 */
#ifndef TRELLIS_CORE_ONLINE_HISCORE_SERVER_ABI_H
#define TRELLIS_CORE_ONLINE_HISCORE_SERVER_ABI_H

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*HiscoreServerCreateEntry)(void);
typedef void (*HiscoreServerSetInfoEntry)(int server, const char* gameId, const char* keyText,
                                          const char** gameModes, int gameModeCount, const char** medalNames,
                                          int medalCount);
typedef void (*HiscoreServerLoadDefEntry)(int server);
typedef void (*HiscoreServerRequestCategoriesEntry)(int server, const char* gameId);
typedef void (*HiscoreServerRequestScoresEntry)(int server, const char* gameId, const char* gameMode,
                                                const char* category, const char* account);
typedef void (*HiscoreServerSubmitScoreEntry)(int server, const char* gameId, const char* gameMode,
                                              const char* account, const char* password, const char* guid,
                                              const char* version, const char* gameData, int score,
                                              const char* keyText, const char* medals);
typedef void (*HiscoreServerSubmitMedalsEntry)(int server, const char* gameId, const char* gameMode,
                                               const char* account, const char* password, const char* medals,
                                               const char* keyText);
typedef int (*HiscoreServerGetStatusEntry)(int server);
typedef const char* (*HiscoreServerGetContentsEntry)(int server);
typedef void (*HiscoreServerFreeEntry)(int server);

#define TRELLIS_HISCORE_SERVER_LIBRARY "hvservlet_stub.so"

#ifdef __cplusplus
}
#endif

#endif /* TRELLIS_CORE_ONLINE_HISCORE_SERVER_ABI_H */
