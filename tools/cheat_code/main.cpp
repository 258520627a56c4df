// cheat_code KEY: prints the cheat code that switches cheat mode on for this
// computer under the encryption key KEY (the game's "encryptionkey"
// setting), to pass as "--cheat CODE". The computer's identifier comes from
// the hardware address of its first network adapter.
#include <cstdio>

#include "core/base/encryption.h"
#include "platform/engine/computer_id.h"

using namespace TL50;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cheat_code KEY\n");
    return 2;
  }
  const TString id = MakeComputerId();
  const TString code = TEncryption(TString(argv[1])).EncryptString(id);
  if (code.IsEmpty()) {
    std::fprintf(stderr, "cheat_code: no code came out for this key\n");
    return 1;
  }
  std::printf("%s\n", code.CStr());
  return 0;
}
